#include "bot/BotRoutes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

#include "bot/Floor.h"
#include "platform/navigation/NavigationWorld.h"

namespace bot {

namespace {

using platform::Vec2;
using platform::Vec3;

// How far along the path the bot aims, in world units: far enough to cut no wall corner
// tighter than the path does, near enough to stay in the corridor.
constexpr float kLookAhead = 0.35f;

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

const std::vector<int>& BotRoutes::Find(const BotCells& cells, int from, int to,
                                        float dangerWeight, bool pastGhosts) {
    Search(cells, from, to, dangerWeight, pastGhosts, nullptr);
    if (to < 0 || (_previous[to] < 0 && to != from)) return _route;
    for (int cell = to; cell >= 0; cell = _previous[cell]) _route.push_back(cell);
    std::reverse(_route.begin(), _route.end());
    return _route;
}

float BotRoutes::Cheapest(const BotCells& cells, int from, const std::vector<int>& goals,
                          float dangerWeight) {
    _goal.assign(static_cast<std::size_t>(cells.Count()), 0);
    for (int goal : goals) _goal[goal] = 1;
    return Search(cells, from, -1, dangerWeight, true, &_goal);
}

float BotRoutes::Search(const BotCells& cells, int from, int to, float dangerWeight,
                        bool pastGhosts, const std::vector<std::uint8_t>* goals) {
    ++_searches;
    _route.clear();
    const std::size_t n = static_cast<std::size_t>(cells.Count());
    _cost.assign(n, std::numeric_limits<float>::max());
    _previous.assign(n, -1);
    // A binary heap of (cost, cell), cheapest first, ties to the lower cell; its storage is
    // kept from search to search.
    std::vector<Entry>& open = _open;
    open.clear();
    const std::greater<Entry> later;
    float cheapest = std::numeric_limits<float>::max();
    _cost[from] = 0.0f;
    open.push_back({0.0f, from});
    const int steps[4] = {1, -1, cells.Cols(), -cells.Cols()};
    while (!open.empty()) {
        std::pop_heap(open.begin(), open.end(), later);
        const auto [cost, cell] = open.back();
        open.pop_back();
        if (cost > _cost[cell]) continue;
        if (cell == to) break;  // with to < 0 every reachable cell gets its cost
        // The first goal out of the heap is a cheapest one. Every step costs at least 1, so
        // every cell as cheap has its cost by now: those that would lower it were expanded.
        if (goals && (*goals)[cell]) {
            cheapest = cost;
            break;
        }
        for (int bit = 0; bit < 4; ++bit) {
            if (!(cells.Open(cell) & (1u << bit))) continue;
            int next = cell + steps[bit];
            float c = cost + 1.0f + dangerWeight * cells.DangerAt(next);
            // Running from a ghost never runs through it: its cell is shut.
            if (!pastGhosts && cells.Guarded(next)) c += kShutCost;
            if (c < _cost[next]) {
                _cost[next] = c;
                _previous[next] = cell;
                open.push_back({c, next});
                std::push_heap(open.begin(), open.end(), later);
            }
        }
    }
    return cheapest;
}

bool BotRoutes::HeadTowards(platform::Scene& scene, const Vec3& from, const Vec3& to,
                            Vec2& heading) {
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

}  // namespace bot
