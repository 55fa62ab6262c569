#include "bot/BotEyes.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "ai/UnitFieldOfView.h"
#include "bot/Floor.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/WidgetRect.h"

namespace bot {

namespace {

using platform::Vec2;
using platform::Vec3;

// Standing this close to a book (world units, on the floor) is walking onto it: well inside
// the reach of a book's pick-up.
constexpr float kTouchDistance = 0.2f;
// Margins around what a ghost watches (world units): the player's body and a step of his.
constexpr float kFanMargin = 0.45f;
constexpr float kScentMargin = 0.5f;
constexpr float kBodyDanger = 1.2f;  // this close to a ghost is always dangerous
constexpr float kMarginDanger = 0.3f;
constexpr float kApproachDanger = 2.5f;  // around a ghost walking towards the player

// The screen centre of the first shown widget carrying T (active, on a canvas), if any.
template <class T>
bool ShownButton(platform::Scene& scene, SeenLists& seen, Vec2& centre) {
    for (T* button : seen.Active<T>(scene)) {
        const auto* rect = button->template GetComponent<platform::WidgetRect>();
        if (!button->IsActiveAndEnabled() || !rect || !rect->GetCanvas()) continue;
        const platform::Rect onScreen = rect->ScreenRect();
        if (onScreen.Size().x <= 0.0f || onScreen.Size().y <= 0.0f) continue;
        centre = onScreen.Centre();
        return true;
    }
    return false;
}

// The first T on an object active in the hierarchy, in scene order, if any.
template <class T>
const T* FirstOnActiveObject(platform::Scene& scene, SeenLists& seen) {
    for (const T* c : seen.All<T>(scene))
        if (c->Object().ActiveInHierarchy()) return c;
    return nullptr;
}

}  // namespace

int YawBin(float dx, float dz) {
    float yaw = std::atan2(dx, dz) * 57.29578f;
    int bin = static_cast<int>(std::floor(yaw + 0.5f));
    return ((bin % 360) + 360) % 360;
}

float GhostDanger(const GhostView& g, const Vec3& p) {
    // A ghost whose book was taken flees from the player and catches no one.
    if (g.bookTaken) return 0.0f;
    float dx = p.x - g.position.x;
    float dz = p.z - g.position.z;
    float d = std::hypot(dx, dz);
    if (d < kBodyDanger) return 3.0f;
    // A ghost walking this way will look here soon.
    if (g.approaching && d < kApproachDanger) return 1.0f;
    float reach = g.hasFan ? 0.0f : 2.0f;
    if (g.hasFan) {
        int bin = YawBin(dx, dz);
        for (int k = -3; k <= 3; ++k) reach = std::max(reach, g.reach[(bin + k + 360) % 360]);
    }
    // The scent passes walls: its whole circle counts.
    if (d < g.rearReach) return 1.0f;
    if (d < reach) return 1.0f;
    if (d < g.rearReach + kScentMargin || d < reach + kFanMargin) return kMarginDanger;
    return 0.0f;
}

float DangerReach(const GhostView& g) {
    if (g.bookTaken) return -1.0f;
    // Every test in GhostDanger is "closer than" one of these distances.
    float reach = 2.0f;
    if (g.hasFan) reach = *std::max_element(std::begin(g.reach), std::end(g.reach));
    reach = std::max(reach, 0.0f);
    float outer = std::max(kBodyDanger, g.approaching ? kApproachDanger : 0.0f);
    outer = std::max({outer, g.rearReach, reach, g.rearReach + kScentMargin, reach + kFanMargin});
    return outer;
}

float Danger(const std::vector<GhostView>& ghosts, const Vec3& p) {
    float danger = 0.0f;
    for (const GhostView& g : ghosts) danger += GhostDanger(g, p);
    return danger;
}

const platform::SceneObject* BotEyes::Player(platform::Scene& scene) {
    return _seen.FirstTagged(scene);
}

void BotEyes::LookAtGhosts(platform::Scene& scene, const Vec3& player) {
    _ghosts.clear();
    _ghostPositions.clear();
    for (const game::UnitInfo* unit : _seen.Active<game::UnitInfo>(scene)) {
        if (unit->isPlayer) continue;
        GhostView view;
        // Each book shows the colour of the ghost it belongs to; one the player walked onto
        // is his.
        for (const game::Book* book : _seen.All<game::Book>(scene)) {
            if (book->DefaultOwner.Get() == unit && _touched.contains(&book->Object())) {
                view.bookTaken = true;
            }
        }
        view.position = unit->GetTransform().Position();
        view.forward = unit->GetTransform().Forward();
        for (const auto& [object, last] : _lastGhostPositions) {
            if (object != &unit->Object()) continue;
            const Vec3 step = view.position - last;
            const Vec3 toPlayer = player - view.position;
            const float d = std::hypot(toPlayer.x, toPlayer.z);
            view.approaching = d > 1e-3f && (step.x * toPlayer.x + step.z * toPlayer.z) / d > 1e-3f;
        }
        _ghostPositions.push_back({&unit->Object(), view.position});
        if (const auto* fov = unit->Object().GetComponent<game::UnitFieldOfView>()) {
            const std::vector<Vec3>& outline = fov->ViewPoints();
            for (const Vec3& p : outline) {
                float dx = p.x - view.position.x;
                float dz = p.z - view.position.z;
                int bin = YawBin(dx, dz);
                view.reach[bin] = std::max(view.reach[bin], std::hypot(dx, dz));
            }
            view.hasFan = !outline.empty();
            // The scent circle is as wide as the fan's short reach behind the ghost; walls
            // may cut the drawn reach, so the widest ray behind it counts.
            int back = YawBin(-view.forward.x, -view.forward.z);
            for (int k = -40; k <= 40; ++k) {
                view.rearReach = std::max(view.rearReach, view.reach[(back + k + 360) % 360]);
            }
        }
        _ghosts.push_back(view);
    }
    _lastGhostPositions.swap(_ghostPositions);
    if (!_ghosts.empty()) _sawGhosts = true;
}

void BotEyes::LookAtBooks(platform::Scene& scene, const Vec3& from, std::vector<Vec3>& lying) {
    for (const game::Book* book : _seen.Active<game::Book>(scene)) {
        const Vec3 p = book->GetTransform().Position();
        if (Flat(p, from) < kTouchDistance) _touched.insert(&book->Object());
        if (!_touched.contains(&book->Object())) lying.push_back(p);
    }
}

const game::MapGrid* BotEyes::ShownMaze(platform::Scene& scene) {
    return FirstOnActiveObject<game::MapGrid>(scene, _seen);
}

int BotEyes::ShownEndScreen(platform::Scene& scene) {
    // Each menu counts by its first instance on an active object, whatever its screen shows.
    if (const auto* victory = FirstOnActiveObject<game::VictoryMenu>(scene, _seen);
        victory && victory->Screen() && victory->Screen()->ActiveInHierarchy())
        return 1;
    if (const auto* defeat = FirstOnActiveObject<game::DefeatMenu>(scene, _seen);
        defeat && defeat->Screen() && defeat->Screen()->ActiveInHierarchy())
        return -1;
    return 0;
}

bool BotEyes::ShownLoadLevelButton(platform::Scene& scene, Vec2& centre) {
    return ShownButton<game::LoadLevelButton>(scene, _seen, centre);
}

bool BotEyes::ShownResumeButton(platform::Scene& scene, Vec2& centre) {
    return ShownButton<game::ResumeButton>(scene, _seen, centre);
}

bool BotEyes::ShownGameplaySubstrate(platform::Scene& scene, Vec2& centre) {
    return ShownButton<game::SubstrateToActivateGameplay>(scene, _seen, centre);
}

}  // namespace bot
