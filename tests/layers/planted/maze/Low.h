#pragma once
// A maze header that reaches up into the world folder.
#include "world/High.h"
#include "platform/core/Base.h"
