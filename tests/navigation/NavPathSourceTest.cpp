/*
 * Checks that paths to many goals, answered by one NavPathSource that shares the search from a
 * fixed start, match what a separate FindPath gives for each goal. A seeded maze is carved on a
 * grid, its closed sides become obstacle boxes, and these are baked into the scene's
 * NavigationWorld. The comparison helper then asks both ways for a dense set of goals and reports
 * how often the source had to search on its own. Further tests cover a source that outlives a
 * rebake or a cleared mesh, and one taken from an agent's position.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavigationWorld.h"

using namespace platform;

namespace {

// Cells per side. Cell (z, x) is stored at z * kSize + x, so (1, 2) is at 26.
constexpr int kSize = 24;

// Sums the legs from the second corner on, so an empty path or a single corner has length 0.
float PathLength(const std::vector<Vec3>& corners) {
    float total = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i) total += Distance(corners[i - 1], corners[i]);
    return total;
}

// A 24 x 24 maze of unit cells centred on whole numbers, walls 0.1 thick as in the game, carved
// as a perfect maze by a depth-first walk. `extraOpenings` further walls are knocked out, which
// makes loops; `sealed` cells get all four walls back, which cuts them off.
struct Maze {
    // Per cell: open towards -x, -z, +z, +x.
    std::vector<std::array<bool, 4>> open;
    // A closed side between two cells is added once from each of them, as two boxes in the same
    // place.
    std::vector<NavObstacleBox> walls;

    // The order matters: sealing comes after the extra openings, which could otherwise break into
    // a sealed cell, and the boxes are built last from the final flags. The standard fixes the
    // output of mt19937, and it is reduced with % here, so a seed gives the same maze with any
    // standard library.
    Maze(unsigned seed, int extraOpenings, const std::vector<std::pair<int, int>>& sealed) {
        open.assign(kSize * kSize, {false, false, false, false});
        std::mt19937 rng(seed);
        std::vector<bool> seen(kSize * kSize, false);
        std::vector<std::pair<int, int>> stack{{0, 0}};
        seen[0] = true;
        while (!stack.empty()) {
            const auto [z, x] = stack.back();
            std::vector<std::pair<int, int>> next;
            // The order of these neighbours decides which one a given random draw picks;
            // reordering them changes the maze of every seed.
            for (const auto& [nz, nx] : {std::pair{z + 1, x}, {z - 1, x}, {z, x + 1}, {z, x - 1}})
                if (nz >= 0 && nz < kSize && nx >= 0 && nx < kSize && !seen[nz * kSize + nx])
                    next.push_back({nz, nx});
            // A dead end: step back to the cell before. The loop ends when the walk has unwound
            // past (0, 0), by which time the whole grid has been reached.
            if (next.empty()) {
                stack.pop_back();
                continue;
            }
            const auto [nz, nx] = next[rng() % next.size()];
            // A cell is connected just once, when first reached. That makes 24 * 24 - 1 = 575
            // openings, a tree with a single corridor between any two cells.
            Connect(z, x, nz, nx, true);
            seen[nz * kSize + nx] = true;
            stack.push_back({nz, nx});
        }
        for (int i = 0; i < extraOpenings; ++i) {
            // Drawing from 0 to 22 keeps z + 1 and x + 1 inside the grid. A draw may hit a side
            // that is already open, so extraOpenings is an upper limit.
            const int z = static_cast<int>(rng() % (kSize - 1)), x = static_cast<int>(rng() % (kSize - 1));
            if (rng() % 2) Connect(z, x, z + 1, x, true);
            else Connect(z, x, z, x + 1, true);
        }
        for (const auto& [z, x] : sealed) {
            // The guards keep the neighbour's index inside the grid. Sides on the outer border
            // need no closing, as nothing opens them.
            if (x > 0) Connect(z, x, z, x - 1, false);
            if (x < kSize - 1) Connect(z, x, z, x + 1, false);
            if (z > 0) Connect(z, x, z - 1, x, false);
            if (z < kSize - 1) Connect(z, x, z + 1, x, false);
        }
        // In the same order as the flags in `open`, since `side` indexes both.
        const Vec3 offsets[] = {{-0.5f, 0, 0}, {0, 0, -0.5f}, {0, 0, 0.5f}, {0.5f, 0, 0}};
        for (int z = 0; z < kSize; ++z)
            for (int x = 0; x < kSize; ++x)
                for (int side = 0; side < 4; ++side) {
                    if (open[z * kSize + x][side]) continue;
                    NavObstacleBox b;
                    b.center = Vec3(static_cast<float>(x), 0.5f, static_cast<float>(z)) + offsets[side];
                    // The half length is 0.55, not 0.5, so a wall runs 0.05 past the cell's
                    // corners and overlaps the walls it meets there, leaving no notch.
                    b.halfExtents = side == 0 || side == 3 ? Vec3(0.05f, 0.5f, 0.55f)
                                                           : Vec3(0.55f, 0.5f, 0.05f);
                    walls.push_back(b);
                }
    }

    // Sets the flag on both cells, which must be direct neighbours. Connect(0, 0, 1, 0, true) sets
    // open[0][2] and open[24][1]; with only one of them set, the other cell would still put up its
    // wall.
    void Connect(int z, int x, int nz, int nx, bool value) {
        auto& a = open[z * kSize + x];
        auto& b = open[nz * kSize + nx];
        if (nz > z) a[2] = b[1] = value;
        if (nz < z) a[1] = b[2] = value;
        if (nx > x) a[3] = b[0] = value;
        if (nx < x) a[0] = b[3] = value;
    }

    bool Bake(NavigationWorld& world) const {
        NavBakeSettings settings;
        // Cells reach 0.5 around their centres, so the grid spans -0.5 to 23.5 on both axes.
        settings.boundsMin = Vec3(-0.5f, 0, -0.5f);
        settings.boundsMax = Vec3(kSize - 0.5f, 0, kSize - 0.5f);
        return world.Bake(walls, settings).baked;
    }
};

// Every cell centre, and points between cells and inside walls, as goals.
std::vector<Vec3> Goals() {
    std::vector<Vec3> goals;
    for (int z = 0; z < kSize; ++z)
        for (int x = 0; x < kSize; ++x) {
            goals.emplace_back(static_cast<float>(x), 0.0f, static_cast<float>(z));
            // On the border with the +x neighbour: in an opening or inside a wall, as the maze has
            // it, and 0.7 above the floor.
            goals.emplace_back(x + 0.5f, 0.7f, z + 0.23f);
        }
    goals.emplace_back(-3.0f, 0.0f, 5.0f);  // off the mesh, within the wide snap
    goals.emplace_back(50.0f, 0.0f, 50.0f);  // far off: no polygon at all
    return goals;
}

// The shared-search answers equal a fresh FindPath for every goal: status, every corner (and
// so the length) and, when only two corners are built, the first leg. `ownShare` gets the share
// of answers that needed a search of their own.
void ExpectSameAsFindPath(const NavigationWorld& world, const Vec3& from, double& ownShare) {
    const NavPathSource source = world.PathsFrom(from);
    const std::vector<Vec3> goals = Goals();
    std::vector<Vec3> expected, actual, firstLeg;
    for (const Vec3& to : goals) {
        const NavPathStatus status = world.FindPath(from, to, expected);
        SCOPED_TRACE(testing::Message() << "from (" << from.x << ", " << from.z << ") to ("
                                        << to.x << ", " << to.z << ")");
        // A failed ASSERT leaves only this helper, with ownShare not yet written; the calling test
        // carries on.
        ASSERT_EQ(source.FindPath(to, actual), status);
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_LT(Distance(actual[i], expected[i]), 1e-5f);
        EXPECT_NEAR(PathLength(actual), PathLength(expected), 1e-4f);
        // The 2 caps the corners to build; the status must be the same as for the whole path.
        ASSERT_EQ(source.FindPath(to, firstLeg, 2), status);
        ASSERT_EQ(firstLeg.size(), std::min<std::size_t>(2, expected.size()));
        // Compared exactly, while the full path above is allowed 1e-5 per corner.
        for (std::size_t i = 0; i < firstLeg.size(); ++i) EXPECT_EQ(firstLeg[i], expected[i]);
    }
    // Two queries were made per goal, hence the factor 2.
    ownShare = static_cast<double>(source.OwnSearches()) / (2.0 * static_cast<double>(goals.size()));
}

// The last start is a point where four cells meet; the one before lies 0.1 from a cell border.
const Vec3 kStarts[] = {{0, 0, 0}, {12, 0, 12}, {23, 0, 3}, {7.3f, 0, 19.6f}, {16.5f, 0, 8.5f}};

TEST(NavPathSourceTest, AnswersEveryGoalOfAPerfectMazeAsAFreshPathWouldFromOneSearch) {
    Scene scene;
    NavigationWorld& world = scene.Service<NavigationWorld>();
    const Maze maze(7, 0, {});
    ASSERT_TRUE(maze.Bake(world));
    for (const Vec3& from : kStarts) {
        // Starts at 1 so that a comparison which stops early also fails the check below.
        double own = 1.0;
        ExpectSameAsFindPath(world, from, own);
        EXPECT_EQ(own, 0.0) << "from (" << from.x << ", " << from.z << ")";
    }
}

TEST(NavPathSourceTest, AnswersAMazeWithLoopsAndASealedCellAsAFreshPathWouldFromOneSearch) {
    Scene scene;
    NavigationWorld& world = scene.Service<NavigationWorld>();
    // Sealed cells are given as (z, x), so {20, 14} is centred on x = 14, z = 20.
    const Maze maze(11, 40, {{5, 5}, {20, 14}});
    ASSERT_TRUE(maze.Bake(world));
    double own = 0.0;
    for (const Vec3& from : kStarts) {
        double share = 0.0;
        ExpectSameAsFindPath(world, from, share);
        // Shares are not negative, so the sum is 0 only if each start's share is.
        own += share;
    }
    // Goals with more than one corridor (the loops) and none (the sealed cells) included.
    EXPECT_EQ(own, 0.0);
    // From inside a sealed cell every other goal is partial.
    double share = 0.0;
    ExpectSameAsFindPath(world, Vec3(5, 0, 5), share);
    EXPECT_EQ(share, 0.0);
}

TEST(NavPathSourceTest, FollowsARebakeAndAnswersNoPathWithoutAMeshOrOffIt) {
    Scene scene;
    NavigationWorld& world = scene.Service<NavigationWorld>();
    std::vector<Vec3> corners;
    EXPECT_EQ(world.PathsFrom(Vec3(0.0f)).FindPath(Vec3(3, 0, 3), corners), NavPathStatus::None);
    EXPECT_EQ(NavPathSource{}.FindPath(Vec3(3, 0, 3), corners), NavPathStatus::None);

    ASSERT_TRUE(Maze(7, 0, {}).Bake(world));
    const NavPathSource offMesh = world.PathsFrom(Vec3(60, 0, 60));
    EXPECT_EQ(offMesh.FindPath(Vec3(3, 0, 3), corners), NavPathStatus::None);
    EXPECT_TRUE(corners.empty());

    // Taken on the mesh of seed 7 but queried after the bake of seed 8, so it has to answer from
    // the new mesh.
    const NavPathSource before = world.PathsFrom(Vec3(2, 0, 2));
    ASSERT_TRUE(Maze(8, 0, {}).Bake(world));
    std::vector<Vec3> expected;
    for (const Vec3& to : Goals()) {
        EXPECT_EQ(before.FindPath(to, corners), world.FindPath(Vec3(2, 0, 2), to, expected));
        EXPECT_EQ(corners, expected);
    }
    world.Clear();
    EXPECT_EQ(before.FindPath(Vec3(3, 0, 3), corners), NavPathStatus::None);
}

TEST(NavPathSourceTest, AnAgentsSharedPathsStartWhereItStandsAsItsOwnPathDoes) {
    Scene scene;
    ASSERT_TRUE(Maze(7, 0, {}).Bake(scene.Service<NavigationWorld>()));
    SceneObject& ghost = scene.CreateObject("ghost");
    // Off the cell centre and above the floor, so a source that started from a rounded or grounded
    // position would give different corners.
    ghost.GetTransform().SetPosition(Vec3(12.1f, 0.4f, 11.8f));
    NavAgent& agent = ghost.AddComponent<NavAgent>();
    // No frame is run in this test, so the agent stays where the source was taken.
    const NavPathSource source = agent.PathsFromHere();
    std::vector<Vec3> expected, actual;
    for (const Vec3& to : Goals()) {
        const bool found = agent.CalculatePath(to, expected);
        ASSERT_EQ(agent.CalculatePath(source, to, actual), found);
        EXPECT_EQ(actual, expected);
        ASSERT_EQ(agent.CalculatePath(source, to, actual, 2), found);
        ASSERT_EQ(actual.size(), std::min<std::size_t>(2, expected.size()));
        for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_EQ(actual[i], expected[i]);
    }
}

}  // namespace
