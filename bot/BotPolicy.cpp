#include "bot/BotPolicy.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "bot/Floor.h"

namespace bot {

namespace {

using platform::Vec2;
using platform::Vec3;

constexpr float kSameTarget = 1e-3f;  // world units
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

}  // namespace

BotPolicy::Plan BotPolicy::Next(const Sight& sight, const Vec3& from, Vec2& heading) {
    Step step = Step::Wait;
    if (!_collected) {
        step = CollectBooks(sight, from, heading);
        if (step == Step::Collected) _collected = true;
    }
    if (_collected) {
        if (sight.eyes.SawGhosts() && sight.eyes.Ghosts().empty()) return Plan::AllCaught;
        step = HuntGhosts(sight, from, heading);
    }
    return step == Step::Walk ? Plan::Walk : Plan::Wait;
}

bool BotPolicy::Flee(const Sight& sight, const Vec3& from, int here, Vec2& heading) {
    const BotCells& cells = sight.cells;
    BotRoutes& routes = sight.routes;
    const std::vector<GhostView>& ghosts = sight.eyes.Ghosts();
    // Out of the watched ground by the cheapest way: the nearest cell nobody watches, the
    // watched cells on the way costing much more than free ones.
    routes.Find(cells, here, -1, kCollectDangerWeight, /*pastGhosts=*/false);
    int refuge = -1;
    for (int i = 0; i < cells.Count(); ++i) {
        if (cells.DangerAt(i) > 0.0f || routes.CostTo(i) >= BotRoutes::kShutCost) continue;
        bool farEnough = true;
        for (const GhostView& g : ghosts) {
            if (!g.bookTaken && Flat(g.position, cells.Centre(i)) < kRefugeDistance) {
                farEnough = false;
            }
        }
        if (!farEnough) continue;
        if (refuge < 0 || routes.CostTo(i) < routes.CostTo(refuge)) refuge = i;
    }
    if (refuge < 0) {
        // Every safe cell lies past a ghost: the least watched cell this side of the ghosts,
        // the farthest from them among equals, is still away from them.
        float bestDanger = std::numeric_limits<float>::max();
        float bestDistance = -1.0f;
        for (int i = 0; i < cells.Count(); ++i) {
            if (i == here || routes.CostTo(i) >= BotRoutes::kShutCost) continue;
            float nearest = std::numeric_limits<float>::max();
            for (const GhostView& g : ghosts)
                if (!g.bookTaken) nearest = std::min(nearest, Flat(g.position, cells.Centre(i)));
            const float danger = cells.DangerAt(i);
            if (danger < bestDanger || (danger == bestDanger && nearest > bestDistance)) {
                bestDanger = danger;
                bestDistance = nearest;
                refuge = i;
            }
        }
        if (refuge < 0) return false;
    }
    const std::vector<int>& route =
        routes.Find(cells, here, refuge, kCollectDangerWeight, /*pastGhosts=*/false);
    const int next = route.size() < 2 ? refuge : route[1];
    return routes.HeadTowards(sight.scene, from, cells.Centre(next), heading);
}

BotPolicy::Step BotPolicy::CollectBooks(const Sight& sight, const Vec3& from, Vec2& heading) {
    const BotCells& cells = sight.cells;
    BotRoutes& routes = sight.routes;
    const double now = sight.now;
    std::vector<Vec3> lying;
    sight.eyes.LookAtBooks(sight.scene, from, lying);
    if (lying.empty()) return Step::Collected;

    const int here = cells.CellOf(from);
    if (here < 0) return Step::Wait;
    bool targetLies = false;
    if (_hasTarget) {
        for (const Vec3& p : lying) targetLies = targetLies || Flat(p, _target) < kSameTarget;
    }
    if (!targetLies && sight.defeats == 0) {
        // The book whose route crosses the least watched ground comes first (the first one
        // seen among equals); only the ground up to it is searched.
        std::vector<int> goals;
        for (const Vec3& p : lying)
            if (const int cell = cells.CellOf(p); cell >= 0) goals.push_back(cell);
        const float cheapest = routes.Cheapest(cells, here, goals, kCollectDangerWeight);
        _hasTarget = false;
        if (cheapest < std::numeric_limits<float>::max()) {
            for (const Vec3& p : lying) {
                const int cell = cells.CellOf(p);
                if (cell < 0 || routes.CostTo(cell) != cheapest) continue;
                _target = p;
                _hasTarget = true;
                break;
            }
        }
        if (!_hasTarget) return Step::Wait;
    } else if (!targetLies) {
        // After a defeat the bot tries the books in another order, as a person would: by how
        // much watched ground their routes cross.
        std::vector<std::pair<float, Vec3>> choices;
        for (const Vec3& p : lying) {
            int cell = cells.CellOf(p);
            if (cell < 0) continue;
            if (routes.Find(cells, here, cell, kCollectDangerWeight).empty()) continue;
            choices.push_back({routes.CostTo(cell), p});
        }
        _hasTarget = !choices.empty();
        if (!_hasTarget) return Step::Wait;
        std::stable_sort(choices.begin(), choices.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        _target = choices[static_cast<std::size_t>(sight.defeats) % choices.size()].second;
    }

    const bool committed = now < _committedUntil;
    // Standing where a ghost that guards its book looks or smells: get out of there first.
    if (!committed && Danger(sight.eyes.Ghosts(), from) >= 1.0f) {
        _waitingSince = -1.0;
        if (Flee(sight, from, here, heading)) return Step::Walk;
    }
    const std::vector<int>& route =
        routes.Find(cells, here, cells.CellOf(_target), kCollectDangerWeight);
    if (route.size() <= 1) {
        _waitingSince = -1.0;
        return routes.HeadTowards(sight.scene, from, _target, heading) ? Step::Walk : Step::Wait;
    }
    // A person stops at the corner while a ghost looks down the corridor ahead, and goes on
    // once it has turned away, or after a while when it does not.
    const int next = route[1];
    if (!committed && cells.DangerAt(next) >= 1.0f && cells.DangerAt(here) < 1.0f) {
        if (_waitingSince < 0.0) _waitingSince = now;
        if (now - _waitingSince < kMaxWaitSeconds) return Step::Wait;
        _committedUntil = now + kCommitSeconds;
        _waitingSince = -1.0;
    } else {
        _waitingSince = -1.0;
    }
    return routes.HeadTowards(sight.scene, from, cells.Centre(next), heading) ? Step::Walk
                                                                               : Step::Wait;
}

BotPolicy::Step BotPolicy::HuntGhosts(const Sight& sight, const Vec3& from, Vec2& heading) {
    const BotCells& cells = sight.cells;
    BotRoutes& routes = sight.routes;
    const std::vector<GhostView>& ghosts = sight.eyes.Ghosts();
    const double now = sight.now;
    const int here = cells.CellOf(from);
    if (here < 0 || ghosts.empty()) return Step::Wait;
    // The nearest ghost by the maze's walk; every ghost lost its book by now, so none is
    // avoided.
    float best = std::numeric_limits<float>::max();
    const GhostView* prey = nullptr;
    for (const GhostView& g : ghosts) {
        int cell = cells.CellOf(g.position);
        if (cell < 0) continue;
        if (routes.Find(cells, here, cell, 0.0f).empty()) continue;
        float cost = routes.CostTo(cell) + Flat(g.position, from) * 0.01f;
        if (cost < best) {
            best = cost;
            prey = &g;
        }
    }
    if (!prey) return Step::Wait;
    // A ghost that walked into the player while a catch could not start stays uncaught until
    // it comes in again: when the bot has stood on it a while without catching it, it steps
    // back and comes again.
    const float apart = Flat(prey->position, from);
    if (now < _backOffUntil) {
        Vec3 away = from - prey->position;
        away.y = 0.0f;
        const float length = std::hypot(away.x, away.z);
        if (length > 1e-3f) {
            return routes.HeadTowards(sight.scene, from, from + away * (kBackOffDistance / length),
                                      heading)
                       ? Step::Walk
                       : Step::Wait;
        }
    }
    if (apart < kOnPreyDistance) {
        if (_onPreySince < 0.0) _onPreySince = now;
        if (now - _onPreySince > kOnPreySeconds) {
            _backOffUntil = now + kBackOffSeconds;
            _onPreySince = -1.0;
        }
    } else {
        _onPreySince = -1.0;
    }
    const std::vector<int>& route = routes.Find(cells, here, cells.CellOf(prey->position), 0.0f);
    const Vec3 aim = route.size() <= 2 ? prey->position : cells.Centre(route[1]);
    return routes.HeadTowards(sight.scene, from, aim, heading) ? Step::Walk : Step::Wait;
}

}  // namespace bot
