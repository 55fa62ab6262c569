#pragma once
// Includes pointing down only: the maze, the engine, its own folder.
#include "maze/Low.h"
#include "platform/render/Drawing.h"
#include "Other.h"
