#include "bot/BotTaps.h"

namespace bot {

namespace {

// How long the bot looks at a screen before it taps its button (s): the end screens' appear
// animation has run by then, as a player would wait for it.
constexpr double kScreenLookSeconds = 1.0;

}  // namespace

bool BotTaps::Work(platform::Scene& scene, platform::Pointer& pointer, BotEyes& eyes,
                   BotHand& hand, bool playsOn, double now) {
    platform::Vec2 button(0.0f);
    if (!(playsOn && eyes.ShownLoadLevelButton(scene, button)) &&
        !eyes.ShownResumeButton(scene, button)) {
        _screenSeen = -1.0;
        _screenTapped = false;
        return false;
    }
    hand.Release(pointer);
    if (_screenSeen < 0.0) _screenSeen = now;
    if (!_screenTapped && now - _screenSeen >= kScreenLookSeconds) {
        hand.Tap(pointer, button);
        _screenTapped = true;
    }
    return true;
}

}  // namespace bot
