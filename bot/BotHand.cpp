#include "bot/BotHand.h"

#include <algorithm>

#include "bot/Floor.h"
#include "platform/input/Pointer.h"

namespace bot {

namespace {

// The drag's length as a share of the screen's shorter side: well past any dead zone.
constexpr float kDragShare = 0.2f;
// The player counts as stuck when he moved less than this (world units) in this long (s).
constexpr float kStuckDistance = 0.1f;
constexpr double kStuckSeconds = 1.0;

}  // namespace

void BotHand::Release(platform::Pointer& pointer) {
    if (_pressed) pointer.FeedUp();
    _pressed = false;
}

void BotHand::StandStill(platform::Pointer& pointer, double now) {
    Release(pointer);
    _lastProgressTime = now;
}

void BotHand::Walk(platform::Scene& scene, platform::Pointer& pointer, BotEyes& eyes,
                   const platform::Vec3& position, const platform::Vec2& heading, double now) {
    if (_releaseFrames > 0) {
        --_releaseFrames;
        return;
    }
    if (!_pressed) {
        if (!eyes.ShownGameplaySubstrate(scene, _pressPoint)) {
            _pressPoint =
                platform::Vec2(pointer.ScreenWidth() * 0.5f, pointer.ScreenHeight() * 0.5f);
        }
        pointer.FeedDown(_pressPoint);
        _pressed = true;
        _lastProgressPosition = position;
        _lastProgressTime = now;
        return;
    }

    const float drag =
        kDragShare * static_cast<float>(std::min(pointer.ScreenWidth(), pointer.ScreenHeight()));
    pointer.FeedMove(_pressPoint + heading * drag);

    if (Flat(position, _lastProgressPosition) >= kStuckDistance) {
        _lastProgressPosition = position;
        _lastProgressTime = now;
    } else if (now - _lastProgressTime > kStuckSeconds) {
        Release(pointer);
        _releaseFrames = 1;
        _lastProgressTime = now;
    }
}

void BotHand::Tap(platform::Pointer& pointer, const platform::Vec2& point) {
    pointer.FeedDown(point);
    pointer.FeedUp();
}

}  // namespace bot
