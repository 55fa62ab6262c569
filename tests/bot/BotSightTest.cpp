// The bot's cheap ways of seeing: its lists of what it looks at, kept across frames; finding a
// point's cell on the maze's lattice; the ghosts' danger summed only near each ghost; and the
// maze's open sides read as they are first asked for. Each must answer what the plain way
// (a scene search, a scan of every cell, Danger at every cell, reading the whole maze) does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "bot/BotCells.h"
#include "bot/BotEyes.h"
#include "bot/BotRoutes.h"
#include "bot/SeenLists.h"
#include "e2e/ShippedGame.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace {

using bot::BotCells;
using bot::GhostView;
using platform::Vec3;

struct Plain : platform::Component {};
struct Marked : Plain {};  // counts as Plain too
struct Other : platform::Component {};

TEST(SeenLists, AnswerWhatTheSceneSearchesAnswerAsObjectsComeGoAndChangeActivity) {
    platform::Scene scene;
    auto& parent = scene.CreateObject("parent");
    auto& a = scene.CreateObject("a");
    a.AddComponent<Plain>();
    a.SetTag("Player");
    auto& b = scene.CreateObject("b", &parent.GetTransform());
    b.AddComponent<Marked>();
    b.AddComponent<Other>();
    b.SetTag("Player");
    auto& c = scene.CreateObject("c");
    c.AddComponent<Other>();
    c.AddComponent<Marked>();

    bot::KindLists<Plain, Other> lists("Player");
    auto same = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(lists.All<Plain>(scene), scene.FindComponents<Plain>(true));
        EXPECT_EQ(lists.All<Other>(scene), scene.FindComponents<Other>(true));
        EXPECT_EQ(lists.Active<Plain>(scene), scene.FindComponents<Plain>());
        EXPECT_EQ(lists.Active<Other>(scene), scene.FindComponents<Other>());
        EXPECT_EQ(lists.FirstTagged(scene), scene.FindWithTag("Player"));
    };
    same("as built");
    ASSERT_EQ(lists.All<Plain>(scene).size(), 3u) << "a derived component is listed under its base";

    // Activity changes leave the structure alone: the kept lists still answer.
    a.SetActive(false);
    same("the first tagged object inactive");
    parent.SetActive(false);
    same("the other under an inactive parent");
    parent.SetActive(true);
    a.SetActive(true);

    // New objects and components, a clone, a new parent and a destroyed object are seen.
    auto& d = scene.CreateObject("d");
    d.AddComponent<Marked>();
    same("an object added");
    a.AddComponent<Other>();
    same("a component added");
    scene.Instantiate(b);
    same("a clone");
    c.GetTransform().SetParent(&a.GetTransform());
    same("a new parent");
    scene.Destroy(a);
    same("an object destroyed");
}

// A rows x cols maze of cells `step` apart from `origin`, all sides shut.
BotCells Lattice(int rows, int cols, Vec3 origin, float stepX, float stepZ) {
    std::vector<Vec3> centres;
    for (int z = 0; z < rows; ++z)
        for (int x = 0; x < cols; ++x)
            centres.push_back(origin + Vec3(stepX * static_cast<float>(x), 0.0f,
                                            stepZ * static_cast<float>(z)));
    BotCells cells;
    cells.Lay(rows, cols, centres, std::vector<std::uint8_t>(centres.size(), 0));
    return cells;
}

// The nearest centre, the first in cell order among equals; -1 farther than `size`.
int NearestByScan(const BotCells& cells, const Vec3& p, float size) {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (int i = 0; i < cells.Count(); ++i) {
        const float d = std::hypot(cells.Centre(i).x - p.x, cells.Centre(i).z - p.z);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return bestDistance <= size ? best : -1;
}

TEST(BotCells, FindsTheNearestCellOnTheLatticeAsAScanOfEveryCellDoes) {
    struct Layout {
        const char* what;
        BotCells cells;
        float size;
    };
    std::vector<Layout> layouts;
    layouts.push_back(
        {"5 x 7 from an offset origin", Lattice(5, 7, Vec3(-3.0f, 0.0f, 2.5f), 1.5f, 1.5f), 1.5f});
    layouts.push_back(
        {"columns running to -x", Lattice(4, 4, Vec3(6.0f, 0.0f, 0.0f), -2.0f, 2.0f), 2.0f});
    layouts.push_back({"one row", Lattice(1, 6, Vec3(0.0f), 1.0f, 1.0f), 1.0f});
    layouts.push_back({"one column", Lattice(6, 1, Vec3(0.0f), 1.0f, 1.0f), 1.0f});
    {
        // Uneven spacing: no lattice, every cell is looked at.
        std::vector<Vec3> centres = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(3, 0, 0),
                                     Vec3(0, 0, 1), Vec3(1, 0, 1), Vec3(3, 0, 1)};
        BotCells cells;
        cells.Lay(2, 3, centres, std::vector<std::uint8_t>(6, 0));
        layouts.push_back({"uneven spacing", cells, 1.0f});
    }
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        // Points on a quarter-cell grid well past every edge: centres, midpoints (ties),
        // corners between four cells and points off the maze.
        for (float z = -6.0f; z <= 14.0f; z += 0.25f) {
            for (float x = -8.0f; x <= 12.0f; x += 0.25f) {
                const Vec3 p(x, 0.7f, z);
                ASSERT_EQ(layout.cells.CellOf(p), NearestByScan(layout.cells, p, layout.size))
                    << x << ", " << z;
            }
        }
        const float nan = std::numeric_limits<float>::quiet_NaN();
        EXPECT_EQ(layout.cells.CellOf(Vec3(nan, 0.0f, 0.0f)), -1);
        EXPECT_EQ(layout.cells.CellOf(Vec3(1e30f, 0.0f, -1e30f)), -1);
    }
}

TEST(BotCells, EachCellsDangerIsWhatTheGhostsViewsGiveAtItsCentre) {
    GhostView fan;  // a long fan ahead (+z), a scent circle behind
    fan.position = Vec3(4.2f, 0.0f, 3.1f);
    fan.hasFan = true;
    for (int yaw = -25; yaw <= 25; ++yaw) fan.reach[(yaw + 360) % 360] = 6.5f;
    fan.rearReach = 1.4f;
    GhostView blind;  // no fan drawn: a plain circle
    blind.position = Vec3(9.6f, 0.0f, 8.9f);
    GhostView approaching = fan;
    approaching.position = Vec3(0.3f, 0.0f, 10.8f);
    approaching.approaching = true;
    GhostView fleeing = fan;
    fleeing.bookTaken = true;
    GhostView outside = fan;  // off the maze, its fan reaching in
    outside.position = Vec3(-2.5f, 0.0f, 5.0f);
    for (int yaw = 60; yaw <= 120; ++yaw) outside.reach[yaw] = 5.0f;

    const std::vector<std::vector<GhostView>> sets = {
        {fan}, {blind}, {approaching}, {fleeing}, {outside}, {fan, blind, approaching, outside},
        {fan, fan}};
    // The same ground laid out from either corner, so rows and columns run both ways.
    BotCells lattices[] = {Lattice(12, 12, Vec3(0.5f, 0.0f, 0.5f), 1.0f, 1.0f),
                           Lattice(12, 12, Vec3(11.5f, 0.0f, 11.5f), -1.0f, -1.0f)};
    for (BotCells& cells : lattices) {
        for (std::size_t s = 0; s < sets.size(); ++s) {
            cells.Watch(sets[s]);
            for (int i = 0; i < cells.Count(); ++i)
                ASSERT_EQ(cells.DangerAt(i), bot::Danger(sets[s], cells.Centre(i)))
                    << "set " << s << ", cell " << i;
        }
    }
}

TEST(BotRoutes, TheCheapestGoalIsTheOneTheSearchForEachGoalFindsCheapest) {
    // A 6 x 6 maze, open everywhere but around cell 17 (walled off) and between cells 8 and
    // 14, with a ghost watching the middle so that costs are uneven.
    const int n = 6;
    std::vector<Vec3> centres;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) centres.emplace_back(x * 1.0f, 0.0f, z * 1.0f);
    std::vector<std::uint8_t> open(centres.size(), 0);
    auto join = [&](int a, int b, std::uint8_t sideA, std::uint8_t sideB) {
        if (a == 17 || b == 17 || (a == 8 && b == 14)) return;
        open[a] |= sideA;
        open[b] |= sideB;
    };
    for (int z = 0; z < n; ++z) {
        for (int x = 0; x < n; ++x) {
            const int i = z * n + x;
            if (x + 1 < n) join(i, i + 1, BotCells::kOpenPlusX, BotCells::kOpenMinusX);
            if (z + 1 < n) join(i, i + n, BotCells::kOpenPlusZ, BotCells::kOpenMinusZ);
        }
    }
    BotCells cells;
    cells.Lay(n, n, centres, open);
    GhostView ghost;
    ghost.position = Vec3(2.6f, 0.0f, 2.4f);
    ghost.hasFan = true;
    for (int yaw = 0; yaw < 360; yaw += 2) ghost.reach[yaw] = 1.3f;
    cells.Watch({ghost});

    struct Case {
        const char* what;
        int from;
        std::vector<int> goals;
    };
    const Case cases[] = {
        {"a near and a far goal", 0, {35, 7}},
        {"two goals as cheap", 0, {2, 12}},
        {"past the watched middle", 0, {21, 30}},
        {"the start itself", 5, {5, 35}},
        {"a walled-off goal beside a reachable one", 0, {17, 29}},
        {"only a walled-off goal", 0, {17}},
        {"no goal", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bot::BotRoutes each;
        float least = std::numeric_limits<float>::max();
        std::vector<float> costs;
        for (int goal : c.goals) {
            const bool reached = !each.Find(cells, c.from, goal, 25.0f).empty();
            costs.push_back(reached ? each.CostTo(goal) : std::numeric_limits<float>::max());
            least = std::min(least, costs.back());
        }
        bot::BotRoutes routes;
        ASSERT_EQ(routes.Cheapest(cells, c.from, c.goals, 25.0f), least);
        for (std::size_t g = 0; g < c.goals.size(); ++g) {
            if (least == std::numeric_limits<float>::max()) break;
            EXPECT_EQ(routes.CostTo(c.goals[g]) == least, costs[g] == least) << c.goals[g];
        }
    }
}

TEST(BotCells, TheMazesOpenSidesReadAsFirstAskedForAreThoseOfReadingItWhole) {
    e2e::ShippedLevelGame game(3);
    BotCells asked;
    for (int i = 0; i < 20 && !asked.Build(game.scene); ++i) game.scene.Frame(0.02f);
    ASSERT_TRUE(asked.Built()) << "the maze and its floor never showed";
    ASSERT_EQ(asked.Unread(), asked.Pairs()) << "nothing is read before it is asked for";
    BotCells whole;
    ASSERT_TRUE(whole.Build(game.scene));
    whole.ReadAhead(game.scene, whole.Pairs());
    ASSERT_EQ(whole.Unread(), 0);

    // Asked for from the far corner back, reading only the pairs around each cell.
    int open = 0;
    for (int i = asked.Count() - 1; i >= 0; --i) {
        const int before = asked.Unread();
        EXPECT_EQ(asked.Open(i), whole.Open(i)) << "cell " << i;
        EXPECT_LE(before - asked.Unread(), 4);
        open += __builtin_popcount(whole.Open(i));
    }
    EXPECT_EQ(asked.Unread(), 0);
    // Open sides come in pairs, and a maze joins every cell: at least a spanning tree.
    EXPECT_EQ(open % 2, 0);
    EXPECT_GE(open / 2, whole.Count() - 1);
    whole.Watch({});
    bot::BotRoutes routes;
    routes.Find(whole, 0, -1, 0.0f);
    for (int i = 0; i < whole.Count(); ++i)
        EXPECT_LT(routes.CostTo(i), std::numeric_limits<float>::max()) << "cell " << i;
}

}  // namespace
