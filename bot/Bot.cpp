#include "bot/Bot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "books/BookCollisionHandler.h"
#include "bot/CoinTargets.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Pointer.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/ui/WidgetRect.h"
#include "screens/LoadLevelButton.h"
#include "screens/ScreenButtons.h"

namespace bot {

namespace {

using platform::Vec2;
using platform::Vec3;

constexpr const char* kPlayerTag = "Player";
// How far along the path the bot aims, in world units: far enough to cut no wall corner
// tighter than the path does, near enough to stay in the corridor.
constexpr float kLookAhead = 0.35f;
// The drag's length as a share of the screen's shorter side: well past any dead zone.
constexpr float kDragShare = 0.2f;
// The player counts as stuck when he moved less than this (world units) in this long (s).
constexpr float kStuckDistance = 0.1f;
constexpr double kStuckSeconds = 1.0;
constexpr float kSameTarget = 1e-3f;  // world units
// How long the bot looks at a screen before it taps its button (s): the end screens' appear
// animation has run by then, as a player would wait for it.
constexpr double kScreenLookSeconds = 1.0;

// The screen centre of the first shown widget carrying T (active, on a canvas), if any.
template <class T>
bool ShownButton(platform::Scene& scene, Vec2& centre) {
    for (T* button : scene.FindComponents<T>()) {
        const auto* rect = button->template GetComponent<platform::WidgetRect>();
        if (!button->IsActiveAndEnabled() || !rect || !rect->GetCanvas()) continue;
        const platform::Rect onScreen = rect->ScreenRect();
        if (onScreen.Size().x <= 0.0f || onScreen.Size().y <= 0.0f) continue;
        centre = onScreen.Centre();
        return true;
    }
    return false;
}

float Flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

float PathLength(const std::vector<Vec3>& corners) {
    float length = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i) length += Flat(corners[i - 1], corners[i]);
    return length;
}

// The point `distance` along the path from its start, or its end when the path is shorter.
Vec3 PointAlong(const std::vector<Vec3>& corners, float distance) {
    for (std::size_t i = 1; i < corners.size(); ++i) {
        float leg = Flat(corners[i - 1], corners[i]);
        if (leg >= distance && leg > 0.0f) {
            return corners[i - 1] + (corners[i] - corners[i - 1]) * (distance / leg);
        }
        distance -= leg;
    }
    return corners.back();
}

}  // namespace

Bot::Plan Bot::ChooseHeading(platform::Scene& scene, const Vec3& from, Vec2& heading) {
    const auto* navigation = scene.FindService<platform::NavigationWorld>();
    if (!navigation || !navigation->HasMesh()) return Plan::Wait;

    // The books still lying in the maze: their pick-up triggers are there to touch.
    std::vector<Vec3> lying;
    for (const game::BookCollisionHandler* handler : scene.FindComponents<game::BookCollisionHandler>()) {
        lying.push_back(handler->GetTransform().Position());
    }
    // And the coins it sees, which it walks over as well.
    AppendLyingCoins(scene, lying);
    if (lying.empty()) return Plan::Finished;

    bool targetLies = false;
    if (_hasTarget) {
        for (const Vec3& p : lying) targetLies = targetLies || Flat(p, _target) < kSameTarget;
    }
    if (!targetLies) {
        float best = std::numeric_limits<float>::max();
        _hasTarget = false;
        for (const Vec3& p : lying) {
            if (!navigation->CalculatePath(from, p, _corners)) continue;
            float length = PathLength(_corners);
            if (length < best) {
                best = length;
                _target = p;
                _hasTarget = true;
            }
        }
        if (!_hasTarget) return Plan::Wait;
    }

    Vec3 aim = _target;
    if (navigation->CalculatePath(from, _target, _corners) && _corners.size() >= 2) {
        aim = PointAlong(_corners, kLookAhead);
    }
    // Near the end of the path the book itself is the aim: the trigger has to be touched.
    if (Flat(aim, from) < 1e-3f) aim = _target;
    Vec2 d(aim.x - from.x, aim.z - from.z);
    float length = std::hypot(d.x, d.y);
    if (length < 1e-4f) return Plan::Wait;
    heading = d / length;
    return Plan::Walk;
}

void Bot::Release(platform::Pointer& pointer) {
    if (_pressed) pointer.FeedUp();
    _pressed = false;
}

bool Bot::WorkScreens(platform::Scene& scene, platform::Pointer& pointer, double now) {
    Vec2 button(0.0f);
    if (!ShownButton<game::LoadLevelButton>(scene, button) && !ShownButton<game::ResumeButton>(scene, button)) {
        _screenSeen = -1.0;
        _screenTapped = false;
        return false;
    }
    Release(pointer);
    if (_screenSeen < 0.0) _screenSeen = now;
    if (!_screenTapped && now - _screenSeen >= kScreenLookSeconds) {
        // A tap: the press and the release reach the button in the same frame.
        pointer.FeedDown(button);
        pointer.FeedUp();
        _screenTapped = true;
    }
    return true;
}

void Bot::BeforeFrame(platform::Scene& scene) {
    if (WorkScreens(scene, scene.Service<platform::Pointer>(), scene.GetClock().TimePrecise())) return;
    if (_done) {
        if (_quitAfterDoneSeconds >= 0.0 &&
            scene.GetClock().TimePrecise() - _doneTime >= _quitAfterDoneSeconds) {
            scene.RequestQuit();
        }
        return;
    }
    platform::Pointer& pointer = scene.Service<platform::Pointer>();
    const platform::SceneObject* player = scene.FindWithTag(kPlayerTag);
    if (!player) {
        Release(pointer);
        return;
    }
    const Vec3 position = player->GetTransform().Position();
    const double now = scene.GetClock().TimePrecise();

    Vec2 heading(0.0f);
    switch (ChooseHeading(scene, position, heading)) {
        case Plan::Finished:
            Release(pointer);
            _done = true;
            _doneTime = now;
            return;
        case Plan::Wait:
            _lastProgressTime = now;
            return;
        case Plan::Walk:
            break;
    }

    if (_releaseFrames > 0) {
        --_releaseFrames;
        return;
    }
    if (!_pressed) {
        // The press point is the gameplay substrate's centre (the screen's without one); the
        // first press there starts play, and the drag from it gives the heading.
        if (!ShownButton<game::SubstrateToActivateGameplay>(scene, _pressPoint)) {
            _pressPoint = Vec2(pointer.ScreenWidth() * 0.5f, pointer.ScreenHeight() * 0.5f);
        }
        pointer.FeedDown(_pressPoint);
        _pressed = true;
        _lastProgressPosition = position;
        _lastProgressTime = now;
        return;
    }

    const float drag = kDragShare * static_cast<float>(std::min(pointer.ScreenWidth(), pointer.ScreenHeight()));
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

void Bot::AfterReload(platform::Scene& scene) {
    // A new attempt: its books lie again and the old press belongs to the old level.
    Release(scene.Service<platform::Pointer>());
    _done = false;
    _hasTarget = false;
    _releaseFrames = 0;
    _screenSeen = -1.0;
    _screenTapped = false;
}

}  // namespace bot
