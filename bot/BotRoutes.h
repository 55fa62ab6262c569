#pragma once
// The ways the bot finds: the cheapest route over the maze's cells, where watched cells cost
// more, and the heading that follows the floor's walkable path towards a point.
#include <utility>
#include <vector>

#include "bot/BotCells.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace bot {

class BotRoutes {
public:
    // The cell of a ghost that guards its book is shut to a flight at this cost.
    static constexpr float kShutCost = 1e5f;

    // Cheapest cell route from `from` to `to` (cell indices, `from` first, `to` last), each
    // entered cell costing 1 plus `dangerWeight` times its danger. Empty when `to` cannot be
    // reached; with `to` < 0 it only leaves every reachable cell's cost (see CostTo).
    // `pastGhosts` false shuts the cells where ghosts that guard their books stand (a flight).
    // The route stays valid until the next search.
    const std::vector<int>& Find(const BotCells& cells, int from, int to, float dangerWeight,
                                 bool pastGhosts = true);
    // Searches made so far (the frame-time report tells the bot's busy frames by them).
    int Searches() const { return _searches; }
    // The cost of the cheapest way to the cell found by the last search; the float maximum
    // when the search did not reach it.
    float CostTo(int cell) const { return _cost[cell]; }

    // The unit floor heading (x, z) from `from` along the walkable path to `to`, looking a
    // little ahead; false when `from` already stands there.
    bool HeadTowards(platform::Scene& scene, const platform::Vec3& from, const platform::Vec3& to,
                     platform::Vec2& heading);

private:
    using Entry = std::pair<float, int>;
    std::vector<int> _route;
    std::vector<Entry> _open;
    std::vector<float> _cost;
    std::vector<int> _previous;
    std::vector<platform::Vec3> _corners;
    int _searches = 0;
};

}  // namespace bot
