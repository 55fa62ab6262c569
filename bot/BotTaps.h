#pragma once
// The screens that wait for a tap (an end screen's load-level button, the pause menu's resume
// button), worked as a player would: let go, look for a moment, tap the button.
#include "bot/BotEyes.h"
#include "bot/BotHand.h"
#include "platform/core/Scene.h"

namespace platform {
class Pointer;
}  // namespace platform

namespace bot {

class BotTaps {
public:
    // True while such a screen shows. `playsOn` false leaves the load-level button alone (after
    // the bot's last level), so only the resume button is tapped then.
    bool Work(platform::Scene& scene, platform::Pointer& pointer, BotEyes& eyes, BotHand& hand,
              bool playsOn, double now);

private:
    // When the screen shown now was first seen; < 0: none.
    double _screenSeen = -1.0;
    bool _screenTapped = false;
};

}  // namespace bot
