#pragma once
// The ways the bot finds: the cheapest route over the maze's cells, where watched cells cost
// more, and the heading that follows the floor's walkable path towards a point.
#include <cstdint>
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
    // The cost of the cheapest way to any of `goals` (cells), searched as Find searches but
    // only as far as that cost, so that only the maze around the way is read: afterwards the
    // goals whose CostTo equals it are exactly those that cost that little (CostTo of other
    // cells may be unfinished). The float maximum when no goal can be reached.
    float Cheapest(const BotCells& cells, int from, const std::vector<int>& goals,
                   float dangerWeight);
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
    // The search behind Find and Cheapest: to `to` (< 0: every reachable cell), or with
    // `goals` only as far as the cheapest of them, whose cost it returns.
    float Search(const BotCells& cells, int from, int to, float dangerWeight, bool pastGhosts,
                 const std::vector<std::uint8_t>* goals);
    std::vector<int> _route;
    std::vector<Entry> _open;
    std::vector<std::uint8_t> _goal;
    std::vector<float> _cost;
    std::vector<int> _previous;
    std::vector<platform::Vec3> _corners;
    int _searches = 0;
};

}  // namespace bot
