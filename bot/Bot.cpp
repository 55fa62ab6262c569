#include "bot/Bot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include "ai/UnitFieldOfView.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Pointer.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/ui/WidgetRect.h"
#include "screens/DefeatMenu.h"
#include "screens/LoadLevelButton.h"
#include "screens/ScreenButtons.h"
#include "screens/VictoryMenu.h"
#include "units/Book.h"
#include "units/UnitInfo.h"
#include "maze/MapGrid.h"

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
// Standing this close to a book (world units, on the floor) is walking onto it: well inside
// the reach of a book's pick-up.
constexpr float kTouchDistance = 0.2f;
// How long the bot looks at a screen before it taps its button (s): the end screens' appear
// animation has run by then, as a player would wait for it.
constexpr double kScreenLookSeconds = 1.0;

// The screen centre of the first shown widget carrying T (active, on a canvas), if any.
template <class T>
bool ShownButton(platform::Scene& scene, platform::ComponentList<T>& buttons, Vec2& centre) {
    for (T* button : buttons.Active(scene)) {
        const auto* rect = button->template GetComponent<platform::WidgetRect>();
        if (!button->IsActiveAndEnabled() || !rect || !rect->GetCanvas()) continue;
        const platform::Rect onScreen = rect->ScreenRect();
        if (onScreen.Size().x <= 0.0f || onScreen.Size().y <= 0.0f) continue;
        centre = onScreen.Centre();
        return true;
    }
    return false;
}
// The end screen showing now: 1 the victory screen, -1 the defeat screen, 0 neither.
int ShownEndScreen(platform::Scene& scene) {
    if (const auto* victory = scene.FindComponent<game::VictoryMenu>();
        victory && victory->Screen() && victory->Screen()->ActiveInHierarchy())
        return 1;
    if (const auto* defeat = scene.FindComponent<game::DefeatMenu>();
        defeat && defeat->Screen() && defeat->Screen()->ActiveInHierarchy())
        return -1;
    return 0;
}

// Two neighbouring cells are open to each other when the walk between their centres is at
// most this many times as long as the straight line.
constexpr float kOpenDetour = 1.3f;
// Margins around what a ghost watches (world units): the player's body and a step of his.
constexpr float kFanMargin = 0.45f;
constexpr float kScentMargin = 0.5f;
constexpr float kBodyDanger = 1.2f;  // this close to a ghost is always dangerous
constexpr float kMarginDanger = 0.3f;
constexpr float kApproachDanger = 2.5f;  // around a ghost walking towards the player
// A refuge is at least this far (world units) from every ghost that still guards its book.
constexpr float kRefugeDistance = 3.0f;
// Standing closer than this to a ghost for this long (s) without catching it, the bot steps
// this far back for this long (s) and comes again.
constexpr float kOnPreyDistance = 0.6f;
constexpr double kOnPreySeconds = 1.0;
constexpr float kBackOffDistance = 1.5f;
constexpr double kBackOffSeconds = 0.8;  // the danger of the margins alone
// After waiting in vain the bot goes on for this long (s) without stopping or turning back,
// so that it does not dither at the edge of a fan that stays put.
constexpr double kCommitSeconds = 2.5;
// A watched cell costs this much more than a free one while the books are taken.
constexpr float kCollectDangerWeight = 25.0f;
// The longest the bot stands still for a watched cell ahead before it goes anyway (s).
constexpr double kMaxWaitSeconds = 8.0;
// The cell of a ghost that guards its book is shut to a flight at this cost.
constexpr float kShutCost = 1e5f;

float Flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// World yaw of a floor direction in whole degrees [0, 360): 0 along +z, 90 along +x.
int YawBin(float dx, float dz) {
    float yaw = std::atan2(dx, dz) * 57.29578f;
    int bin = static_cast<int>(std::floor(yaw + 0.5f));
    return ((bin % 360) + 360) % 360;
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

float PathLength(const std::vector<Vec3>& corners) {
    float length = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i) length += Flat(corners[i - 1], corners[i]);
    return length;
}

}  // namespace

bool Bot::BuildCells(platform::Scene& scene) {
    if (!_cells.empty()) return true;
    const auto* navigation = scene.FindService<platform::NavigationWorld>();
    const game::MapGrid* map = scene.FindComponent<game::MapGrid>();
    if (!navigation || !navigation->HasMesh() || !map) return false;
    const auto& grid = map->Grid();
    if (grid.Rows() < 1 || grid.Cols() < 1) return false;
    _rows = grid.Rows();
    _cols = grid.Cols();
    _cells.resize(static_cast<std::size_t>(_rows * _cols));
    for (int z = 0; z < _rows; ++z) {
        for (int x = 0; x < _cols; ++x) _cells[z * _cols + x] = grid.at(z, x);
    }
    if (_cols > 1) {
        _cellSize = Flat(_cells[0], _cells[1]);
    } else if (_rows > 1) {
        _cellSize = Flat(_cells[0], _cells[_cols]);
    }
    // A cell is open to a neighbour when the walk between them is about the straight line:
    // no wall stands between, as the maze on the screen shows.
    _open.assign(_cells.size(), 0);
    auto link = [&](int a, int b, int bitA, int bitB) {
        if (!navigation->CalculatePath(_cells[a], _cells[b], _corners) || _corners.size() < 2) {
            return;
        }
        if (Flat(_corners.back(), _cells[b]) > 0.1f) return;
        if (PathLength(_corners) > kOpenDetour * Flat(_cells[a], _cells[b])) return;
        _open[a] |= static_cast<std::uint8_t>(1u << bitA);
        _open[b] |= static_cast<std::uint8_t>(1u << bitB);
    };
    for (int z = 0; z < _rows; ++z) {
        for (int x = 0; x < _cols; ++x) {
            int i = z * _cols + x;
            if (x + 1 < _cols) link(i, i + 1, 0, 1);
            if (z + 1 < _rows) link(i, i + _cols, 2, 3);
        }
    }
    _danger.assign(_cells.size(), 0.0f);
    _guarded.assign(_cells.size(), 0);
    return true;
}

int Bot::CellOf(const Vec3& p) const {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < _cells.size(); ++i) {
        float d = Flat(_cells[i], p);
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return bestDistance <= _cellSize ? best : -1;
}

void Bot::LookAtGhosts(platform::Scene& scene) {
    _ghosts.clear();
    _ghostPositions.clear();
    for (const game::UnitInfo* unit : _seen.units.Active(scene)) {
        if (unit->isPlayer) continue;
        GhostView view;
        // Each book shows the colour of the ghost it belongs to; one the player walked onto
        // is his.
        for (const game::Book* book : _seen.books.All(scene)) {
            if (book->DefaultOwner.Get() == unit && _touched.contains(&book->Object())) {
                view.bookTaken = true;
            }
        }
        view.position = unit->GetTransform().Position();
        view.forward = unit->GetTransform().Forward();
        for (const auto& [object, last] : _lastGhostPositions) {
            if (object != &unit->Object()) continue;
            const Vec3 step = view.position - last;
            const Vec3 toPlayer = _playerPosition - view.position;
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
    for (std::size_t i = 0; i < _cells.size(); ++i) {
        _danger[i] = Danger(_cells[i]);
        _guarded[i] = 0;
    }
    // The cell a ghost that guards its book stands in.
    for (const GhostView& g : _ghosts)
        if (const int cell = CellOf(g.position); !g.bookTaken && cell >= 0) _guarded[cell] = 1;
}

float Bot::Danger(const Vec3& p) const {
    // 1 or more: inside what a ghost watches (its fan or its scent circle); below 1: only
    // within the margin around it, a step away from being seen.
    float danger = 0.0f;
    for (const GhostView& g : _ghosts) {
        // A ghost whose book was taken flees from the player and catches no one.
        if (g.bookTaken) continue;
        float dx = p.x - g.position.x;
        float dz = p.z - g.position.z;
        float d = std::hypot(dx, dz);
        if (d < kBodyDanger) {
            danger += 3.0f;
            continue;
        }
        // A ghost walking this way will look here soon.
        if (g.approaching && d < kApproachDanger) {
            danger += 1.0f;
            continue;
        }
        float reach = g.hasFan ? 0.0f : 2.0f;
        if (g.hasFan) {
            int bin = YawBin(dx, dz);
            for (int k = -3; k <= 3; ++k) reach = std::max(reach, g.reach[(bin + k + 360) % 360]);
        }
        // The scent passes walls: its whole circle counts.
        if (d < g.rearReach) {
            danger += 1.0f;
        } else if (d < reach) {
            danger += 1.0f;
        } else if (d < g.rearReach + kScentMargin || d < reach + kFanMargin) {
            danger += kMarginDanger;
        }
    }
    return danger;
}

void Bot::Route(int from, int to, float dangerWeight, std::vector<int>& route, bool pastGhosts) {
    route.clear();
    const std::size_t n = _cells.size();
    _cost.assign(n, std::numeric_limits<float>::max());
    _previous.assign(n, -1);
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    _cost[from] = 0.0f;
    open.push({0.0f, from});
    const int steps[4] = {1, -1, _cols, -_cols};
    while (!open.empty()) {
        auto [cost, cell] = open.top();
        open.pop();
        if (cost > _cost[cell]) continue;
        if (cell == to) break;  // with to < 0 every reachable cell gets its cost
        for (int bit = 0; bit < 4; ++bit) {
            if (!(_open[cell] & (1u << bit))) continue;
            int next = cell + steps[bit];
            float c = cost + 1.0f + dangerWeight * _danger[next];
            // Running from a ghost never runs through it: its cell is shut.
            if (!pastGhosts && _guarded[next]) c += kShutCost;
            if (c < _cost[next]) {
                _cost[next] = c;
                _previous[next] = cell;
                open.push({c, next});
            }
        }
    }
    if (to < 0 || (_previous[to] < 0 && to != from)) return;
    for (int cell = to; cell >= 0; cell = _previous[cell]) route.push_back(cell);
    std::reverse(route.begin(), route.end());
}

bool Bot::Flee(platform::Scene& scene, const Vec3& from, int here, Vec2& heading) {
    // Out of the watched ground by the cheapest way: the nearest cell nobody watches, the
    // watched cells on the way costing much more than free ones.
    Route(here, -1, kCollectDangerWeight, _route, /*pastGhosts=*/false);
    int refuge = -1;
    for (std::size_t i = 0; i < _cells.size(); ++i) {
        if (_danger[i] > 0.0f || _cost[i] >= kShutCost) continue;
        bool farEnough = true;
        for (const GhostView& g : _ghosts) {
            if (!g.bookTaken && Flat(g.position, _cells[i]) < kRefugeDistance) farEnough = false;
        }
        if (!farEnough) continue;
        if (refuge < 0 || _cost[i] < _cost[refuge]) refuge = static_cast<int>(i);
    }
    if (refuge < 0) {
        // Every safe cell lies past a ghost: the least watched cell this side of the ghosts,
        // the farthest from them among equals, is still away from them.
        float bestDanger = std::numeric_limits<float>::max();
        float bestDistance = -1.0f;
        for (std::size_t i = 0; i < _cells.size(); ++i) {
            if (static_cast<int>(i) == here || _cost[i] >= kShutCost) continue;
            float nearest = std::numeric_limits<float>::max();
            for (const GhostView& g : _ghosts)
                if (!g.bookTaken) nearest = std::min(nearest, Flat(g.position, _cells[i]));
            if (_danger[i] < bestDanger || (_danger[i] == bestDanger && nearest > bestDistance)) {
                bestDanger = _danger[i];
                bestDistance = nearest;
                refuge = static_cast<int>(i);
            }
        }
        if (refuge < 0) return false;
    }
    Route(here, refuge, kCollectDangerWeight, _route, /*pastGhosts=*/false);
    if (_route.size() < 2) return HeadTowards(scene, from, _cells[refuge], heading);
    return HeadTowards(scene, from, _cells[_route[1]], heading);
}

bool Bot::HeadTowards(platform::Scene& scene, const Vec3& from, const Vec3& to, Vec2& heading) {
    const auto* navigation = scene.FindService<platform::NavigationWorld>();
    Vec3 aim = to;
    if (navigation && navigation->CalculatePath(from, to, _corners) && _corners.size() >= 2) {
        aim = PointAlong(_corners, kLookAhead);
    }
    if (Flat(aim, from) < 1e-3f) aim = to;
    Vec2 d(aim.x - from.x, aim.z - from.z);
    float length = std::hypot(d.x, d.y);
    if (length < 1e-4f) return false;
    heading = d / length;
    return true;
}

Bot::Plan Bot::CollectBooks(platform::Scene& scene, const Vec3& from, Vec2& heading) {
    // The books in sight that the player has not walked onto yet. A book he stands on counts
    // as taken from then on, as it does for a person who sees it close under him.
    std::vector<Vec3> lying;
    for (const game::Book* book : _seen.books.Active(scene)) {
        const Vec3 p = book->GetTransform().Position();
        if (Flat(p, from) < kTouchDistance) _touched.insert(&book->Object());
        if (!_touched.contains(&book->Object())) lying.push_back(p);
    }
    if (lying.empty()) return Plan::Collected;

    const int here = CellOf(from);
    if (here < 0) return Plan::Wait;
    bool targetLies = false;
    if (_hasTarget) {
        for (const Vec3& p : lying) targetLies = targetLies || Flat(p, _target) < kSameTarget;
    }
    if (!targetLies) {
        // The book whose route crosses the least watched ground comes first; after a defeat
        // the bot tries the books in another order, as a person would.
        std::vector<std::pair<float, Vec3>> choices;
        for (const Vec3& p : lying) {
            int cell = CellOf(p);
            if (cell < 0) continue;
            Route(here, cell, kCollectDangerWeight, _route);
            if (_route.empty()) continue;
            choices.push_back({_cost[cell], p});
        }
        _hasTarget = !choices.empty();
        if (!_hasTarget) return Plan::Wait;
        std::stable_sort(choices.begin(), choices.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        _target = choices[static_cast<std::size_t>(_defeats) % choices.size()].second;
    }

    const bool committed = _now < _committedUntil;
    // Standing where a ghost that guards its book looks or smells: get out of there first.
    if (!committed && Danger(from) >= 1.0f) {
        _waitingSince = -1.0;
        if (Flee(scene, from, here, heading)) return Plan::Walk;
    }
    Route(here, CellOf(_target), kCollectDangerWeight, _route);
    if (_route.size() <= 1) {
        _waitingSince = -1.0;
        return HeadTowards(scene, from, _target, heading) ? Plan::Walk : Plan::Wait;
    }
    // A person stops at the corner while a ghost looks down the corridor ahead, and goes on
    // once it has turned away, or after a while when it does not.
    const int next = _route[1];
    if (!committed && _danger[next] >= 1.0f && _danger[here] < 1.0f) {
        if (_waitingSince < 0.0) _waitingSince = _now;
        if (_now - _waitingSince < kMaxWaitSeconds) return Plan::Wait;
        _committedUntil = _now + kCommitSeconds;
        _waitingSince = -1.0;
    } else {
        _waitingSince = -1.0;
    }
    return HeadTowards(scene, from, _cells[next], heading) ? Plan::Walk : Plan::Wait;
}

Bot::Plan Bot::HuntGhosts(platform::Scene& scene, const Vec3& from, Vec2& heading) {
    const int here = CellOf(from);
    if (here < 0 || _ghosts.empty()) return Plan::Wait;
    // The nearest ghost by the maze's walk; every ghost lost its book by now, so none is
    // avoided.
    float best = std::numeric_limits<float>::max();
    const GhostView* prey = nullptr;
    for (const GhostView& g : _ghosts) {
        int cell = CellOf(g.position);
        if (cell < 0) continue;
        Route(here, cell, 0.0f, _route);
        if (_route.empty()) continue;
        float cost = _cost[cell] + Flat(g.position, from) * 0.01f;
        if (cost < best) {
            best = cost;
            prey = &g;
        }
    }
    if (!prey) return Plan::Wait;
    // A ghost that walked into the player while a catch could not start stays uncaught until
    // it comes in again: when the bot has stood on it a while without catching it, it steps
    // back and comes again.
    const float apart = Flat(prey->position, from);
    if (_now < _backOffUntil) {
        Vec3 away = from - prey->position;
        away.y = 0.0f;
        const float length = std::hypot(away.x, away.z);
        if (length > 1e-3f) {
            return HeadTowards(scene, from, from + away * (kBackOffDistance / length), heading)
                       ? Plan::Walk
                       : Plan::Wait;
        }
    }
    if (apart < kOnPreyDistance) {
        if (_onPreySince < 0.0) _onPreySince = _now;
        if (_now - _onPreySince > kOnPreySeconds) {
            _backOffUntil = _now + kBackOffSeconds;
            _onPreySince = -1.0;
        }
    } else {
        _onPreySince = -1.0;
    }
    Route(here, CellOf(prey->position), 0.0f, _route);
    const Vec3 aim = _route.size() <= 2 ? prey->position : _cells[_route[1]];
    return HeadTowards(scene, from, aim, heading) ? Plan::Walk : Plan::Wait;
}

void Bot::Release(platform::Pointer& pointer) {
    if (_pressed) pointer.FeedUp();
    _pressed = false;
}

void Bot::Finish(platform::Pointer& pointer, double now, bool won) {
    Release(pointer);
    _done = true;
    _won = won;
    _doneTime = now;
    ++_levelsEnded;
    // A won level is played again the same way; after a defeat a person tries another way.
    _defeats = won ? 0 : _defeats + 1;
}

bool Bot::WorkScreens(platform::Scene& scene, platform::Pointer& pointer) {
    // The level is over once its end screen shows, whatever the bot made of the maze (a book
    // it still waits for may have vanished under it).
    if (!_done) {
        if (const int end = ShownEndScreen(scene); end != 0) Finish(pointer, _now, end > 0);
    }
    Vec2 button(0.0f);
    // After its last level the bot leaves the end screen as it is.
    const bool playsOn = _levels <= 0 || _levelsEnded < _levels;
    if (!(playsOn && ShownButton(scene, _seen.loadLevelButtons, button)) &&
        !ShownButton(scene, _seen.resumeButtons, button)) {
        _screenSeen = -1.0;
        _screenTapped = false;
        return false;
    }
    Release(pointer);
    if (_screenSeen < 0.0) _screenSeen = _now;
    if (!_screenTapped && _now - _screenSeen >= kScreenLookSeconds) {
        // A tap: the press and the release reach the button in the same frame.
        pointer.FeedDown(button);
        pointer.FeedUp();
        _screenTapped = true;
    }
    return true;
}

void Bot::BeforeFrame(platform::Scene& scene) {
    _now = scene.GetClock().LevelTimePrecise();
    if (WorkScreens(scene, scene.Service<platform::Pointer>())) return;
    if (_done) {
        if (_levels > 0 && _levelsEnded >= _levels && _quitAfterDoneSeconds >= 0.0 &&
            _now - _doneTime >= _quitAfterDoneSeconds) {
            scene.RequestQuit();
        }
        return;
    }
    platform::Pointer& pointer = scene.Service<platform::Pointer>();
    const platform::SceneObject* player = scene.FindWithTag(kPlayerTag);
    if (!player) {
        // The player vanished from the screen: he was caught.
        if (_sawPlayer) {
            Finish(pointer, _now, false);
        } else {
            Release(pointer);
        }
        return;
    }
    _sawPlayer = true;
    const Vec3 position = player->GetTransform().Position();
    if (!BuildCells(scene)) {
        Release(pointer);
        return;
    }
    _playerPosition = position;
    LookAtGhosts(scene);

    Vec2 heading(0.0f);
    Plan plan = Plan::Wait;
    if (!_collected) {
        plan = CollectBooks(scene, position, heading);
        if (plan == Plan::Collected) _collected = true;
    }
    if (_collected) {
        if (_sawGhosts && _ghosts.empty()) {
            Finish(pointer, _now, true);
            return;
        }
        plan = HuntGhosts(scene, position, heading);
    }

    if (plan != Plan::Walk) {
        // Standing still is letting go of the stick.
        Release(pointer);
        _lastProgressTime = _now;
        return;
    }

    if (_releaseFrames > 0) {
        --_releaseFrames;
        return;
    }
    if (!_pressed) {
        // The press point is the gameplay substrate's centre (the screen's without one); the
        // first press there starts play, and the drag from it gives the heading.
        if (!ShownButton(scene, _seen.substrates, _pressPoint)) {
            _pressPoint = Vec2(pointer.ScreenWidth() * 0.5f, pointer.ScreenHeight() * 0.5f);
        }
        pointer.FeedDown(_pressPoint);
        _pressed = true;
        _lastProgressPosition = position;
        _lastProgressTime = _now;
        return;
    }

    const float drag =
        kDragShare * static_cast<float>(std::min(pointer.ScreenWidth(), pointer.ScreenHeight()));
    pointer.FeedMove(_pressPoint + heading * drag);

    if (Flat(position, _lastProgressPosition) >= kStuckDistance) {
        _lastProgressPosition = position;
        _lastProgressTime = _now;
    } else if (_now - _lastProgressTime > kStuckSeconds) {
        Release(pointer);
        _releaseFrames = 1;
        _lastProgressTime = _now;
    }
}

void Bot::AfterReload(platform::Scene& scene) {
    // A new attempt: its books lie again and the old press belongs to the old level.
    Release(scene.Service<platform::Pointer>());
    _done = false;
    _won = false;
    _sawPlayer = false;
    _sawGhosts = false;
    _collected = false;
    _hasTarget = false;
    _touched.clear();
    _releaseFrames = 0;
    _screenSeen = -1.0;
    _screenTapped = false;
    _waitingSince = -1.0;
    _committedUntil = -1.0;
    _onPreySince = -1.0;
    _backOffUntil = -1.0;
    _cells.clear();
    _lastGhostPositions.clear();
    _open.clear();
    _ghosts.clear();
    // The new attempt starts from nothing the old one left, so a won level replays exactly.
    _doneTime = 0.0;
    _pressPoint = Vec2(0.0f);
    _target = Vec3(0.0f);
    _lastProgressPosition = Vec3(0.0f);
    _lastProgressTime = 0.0;
    _playerPosition = Vec3(0.0f);
    _now = 0.0;
}

}  // namespace bot
