#pragma once
// The lowest engine module, including a higher module, the game and the bot.

#include "platform/render/Drawing.h"

#include "maze/Low.h"
#include <vector>
  #  include "bot/Player.h"
