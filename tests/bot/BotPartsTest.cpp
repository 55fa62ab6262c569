// The bot's reading of the ghosts' views and its route search, on a small maze laid out by
// hand: watched ground costs, a flight never runs through a guarding ghost, walled-off cells
// are never reached.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "bot/BotCells.h"
#include "bot/BotEyes.h"
#include "bot/BotRoutes.h"

namespace {

using bot::BotCells;
using bot::GhostView;
using platform::Vec3;

constexpr float kSpacing = 2.0f;

// A 3 x 3 maze with cells `kSpacing` apart, every neighbour open except those around the
// cells in `closed`, which are walled off on every side.
BotCells LayMaze(const std::vector<int>& closed = {}) {
    const int n = 3;
    std::vector<Vec3> centres;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) centres.emplace_back(x * kSpacing, 0.0f, z * kSpacing);
    auto isClosed = [&](int cell) {
        return std::find(closed.begin(), closed.end(), cell) != closed.end();
    };
    std::vector<std::uint8_t> open(centres.size(), 0);
    for (int z = 0; z < n; ++z) {
        for (int x = 0; x < n; ++x) {
            const int i = z * n + x;
            if (x + 1 < n && !isClosed(i) && !isClosed(i + 1)) {
                open[i] |= BotCells::kOpenPlusX;
                open[i + 1] |= BotCells::kOpenMinusX;
            }
            if (z + 1 < n && !isClosed(i) && !isClosed(i + n)) {
                open[i] |= BotCells::kOpenPlusZ;
                open[i + n] |= BotCells::kOpenMinusZ;
            }
        }
    }
    BotCells cells;
    cells.Lay(n, n, centres, open);
    return cells;
}

// A ghost standing on the centre cell that sees nothing: only its own cell is dangerous.
GhostView BlindGhostOnTheCentre() {
    GhostView g;
    g.position = Vec3(kSpacing, 0.0f, kSpacing);
    g.hasFan = true;
    return g;
}

bool Contains(const std::vector<int>& route, int cell) {
    return std::find(route.begin(), route.end(), cell) != route.end();
}

TEST(BotCells, APointBelongsToTheNearestCellWithinACellsWidthAndOffTheMazeToNone) {
    const BotCells cells = LayMaze();
    EXPECT_EQ(cells.CellOf(Vec3(0.0f, 0.0f, 0.0f)), 0);
    EXPECT_EQ(cells.CellOf(Vec3(2.0f * kSpacing - 0.3f, 5.0f, 0.4f)), 2) << "height is left aside";
    EXPECT_EQ(cells.CellOf(Vec3(kSpacing * 0.9f, 0.0f, kSpacing * 1.2f)), 4);
    EXPECT_EQ(cells.CellOf(Vec3(-kSpacing * 1.1f, 0.0f, 0.0f)), -1);
    EXPECT_EQ(cells.CellOf(Vec3(kSpacing, 0.0f, 3.2f * kSpacing)), -1);
}

TEST(BotRoutes, WatchedGroundIsWalkedAroundWhenItCostsAndAFlightNeverCrossesAGuardingGhost) {
    BotCells cells = LayMaze();
    cells.Watch({BlindGhostOnTheCentre()});
    ASSERT_GE(cells.DangerAt(4), 1.0f);
    for (int i : {0, 1, 2, 3, 5, 6, 7, 8}) EXPECT_EQ(cells.DangerAt(i), 0.0f) << i;
    ASSERT_TRUE(cells.Guarded(4));

    bot::BotRoutes routes;
    // Danger that costs nothing: straight across the centre.
    EXPECT_EQ(routes.Find(cells, 3, 5, 0.0f), (std::vector<int>{3, 4, 5}));
    // Danger that costs: around the watched centre, two cells longer.
    std::vector<int> around = routes.Find(cells, 3, 5, 25.0f);
    EXPECT_EQ(around.size(), 5u);
    EXPECT_FALSE(Contains(around, 4));
    EXPECT_EQ(around.front(), 3);
    EXPECT_EQ(around.back(), 5);
    EXPECT_FLOAT_EQ(routes.CostTo(5), 4.0f);
    // A flight shuts the guarding ghost's cell even when its danger costs nothing.
    std::vector<int> flight = routes.Find(cells, 3, 5, 0.0f, /*pastGhosts=*/false);
    EXPECT_EQ(flight.size(), 5u);
    EXPECT_FALSE(Contains(flight, 4));
    // A ghost whose book was taken guards nothing and watches nothing.
    GhostView fleeing = BlindGhostOnTheCentre();
    fleeing.bookTaken = true;
    cells.Watch({fleeing});
    EXPECT_EQ(cells.DangerAt(4), 0.0f);
    EXPECT_FALSE(cells.Guarded(4));
    EXPECT_EQ(routes.Find(cells, 3, 5, 25.0f, /*pastGhosts=*/false), (std::vector<int>{3, 4, 5}));
}

TEST(BotRoutes, AWalledOffCellIsNeverReachedAndEveryOtherCellGetsItsCost) {
    BotCells cells = LayMaze(/*closed=*/{2});
    cells.Watch({});
    bot::BotRoutes routes;
    EXPECT_TRUE(routes.Find(cells, 0, 2, 0.0f).empty());
    EXPECT_EQ(routes.Find(cells, 0, 0, 0.0f), std::vector<int>{0});
    EXPECT_TRUE(routes.Find(cells, 0, -1, 0.0f).empty()) << "no target: costs only";
    EXPECT_EQ(routes.CostTo(2), std::numeric_limits<float>::max());
    EXPECT_FLOAT_EQ(routes.CostTo(0), 0.0f);
    EXPECT_FLOAT_EQ(routes.CostTo(5), 3.0f) << "around the walled-off corner";
    EXPECT_FLOAT_EQ(routes.CostTo(8), 4.0f);
}

TEST(BotEyes, DangerIsWhatTheFanAndTheScentCircleCoverWithAMarginAroundThem) {
    // A ghost at the origin facing +z, its fan reaching 3 units within 30 degrees of ahead,
    // its scent circle 1.6 units wide.
    GhostView g;
    g.hasFan = true;
    for (int yaw = -30; yaw <= 30; ++yaw) g.reach[(yaw + 360) % 360] = 3.0f;
    g.rearReach = 1.6f;
    GhostView fleeing = g;
    fleeing.bookTaken = true;
    GhostView approaching = g;
    approaching.approaching = true;

    struct Case {
        const char* what;
        GhostView ghost;
        Vec3 point;
        float least, most;
    };
    const Case cases[] = {
        {"inside the fan", g, Vec3(0.0f, 0.0f, 2.5f), 1.0f, 1.0f},
        {"just past the fan's reach", g, Vec3(0.0f, 0.0f, 3.2f), 0.01f, 0.99f},
        {"well past the fan", g, Vec3(0.0f, 0.0f, 4.0f), 0.0f, 0.0f},
        {"behind, in the scent circle", g, Vec3(0.0f, 0.0f, -1.4f), 1.0f, 1.0f},
        {"beside, past the scent", g, Vec3(2.5f, 0.0f, 0.0f), 0.0f, 0.0f},
        {"on its body", g, Vec3(0.5f, 0.0f, -0.5f), 3.0f, 3.0f},
        {"beside a ghost walking this way", approaching, Vec3(2.2f, 0.0f, 0.0f), 1.0f, 1.0f},
        {"in the fan of a ghost whose book was taken", fleeing, Vec3(0.0f, 0.0f, 2.5f), 0.0f,
         0.0f},
        {"on a ghost whose book was taken", fleeing, Vec3(0.0f, 0.0f, 0.2f), 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float danger = bot::Danger({c.ghost}, c.point);
        EXPECT_GE(danger, c.least);
        EXPECT_LE(danger, c.most);
    }
    // Two ghosts watching the same point add up.
    EXPECT_FLOAT_EQ(bot::Danger({g, g}, Vec3(0.0f, 0.0f, 2.5f)), 2.0f);
}

}  // namespace
