#pragma once
// The bot's finger on the pointer, the only way it acts on the game: it presses once, drags
// towards the heading it wants to walk and holds, lets go to stand still, and taps buttons.
#include "bot/BotEyes.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace platform {
class Pointer;
}  // namespace platform

namespace bot {

class BotHand {
public:
    // Lets go, when pressed.
    void Release(platform::Pointer& pointer);
    // Standing still is letting go of the stick.
    void StandStill(platform::Pointer& pointer, double now);
    // Walks the player standing at `position` along the unit floor `heading`: the first press
    // lands on the gameplay area's centre (the screen's without one), which also starts play,
    // and the drag from it gives the heading. When the player has barely moved for a while
    // the hand lets go for one frame and presses again, as a person would when stuck against
    // a wall corner.
    void Walk(platform::Scene& scene, platform::Pointer& pointer, BotEyes& eyes,
              const platform::Vec3& position, const platform::Vec2& heading, double now);
    // A tap: the press and the release reach the screen in the same frame.
    void Tap(platform::Pointer& pointer, const platform::Vec2& point);

private:
    bool _pressed = false;
    platform::Vec2 _pressPoint{0.0f};
    int _releaseFrames = 0;
    // Where the player stood when he last made progress, and when.
    platform::Vec3 _lastProgressPosition{0.0f};
    double _lastProgressTime = 0.0;
};

}  // namespace bot
