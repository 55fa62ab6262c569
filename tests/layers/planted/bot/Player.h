#pragma once
// The bot may include the game and the engine.
#include "world/High.h"
#include "platform/core/Base.h"
