// Map grid queries: snapping, order and repetitions, clipping and the obstacle test.
#include <gtest/gtest.h>

#include <map>

#include "maze/MazeFixture.h"
#include "platform/physics/SphereCollider.h"
#include "maze/MapGrid.h"

namespace {

using platform::Vec3;
using testing_support::MazeScene;
using testing_support::SetField;

// This has to differ from the fixture's wall layer, 8, or the maze's own walls would count as
// obstacles.
constexpr int kObstacleLayer = 10;

// Adds a map grid to the maze scene while that is still loading, so the generator link and the
// layer mask are in place before creation hooks run at Start(). The scene owns the grid, so the
// pointer must not be used once its object is destroyed.
struct GridLevel {
    MazeScene level;
    game::MapGrid* grid = nullptr;

    explicit GridLevel(int rows = 10, int cols = 10) : level({rows, cols, 0, 2}) {
        level.scene.Layers().Define(kObstacleLayer, "Obstacles");
        grid = &level.scene.CreateObject("Grid").AddComponent<game::MapGrid>();
        SetField(*grid, "_mazeGenerator", &level.generator->Object());
        SetField(*grid, "_obstacleLayer", platform::LayerMask{1u << kObstacleLayer});
    }
    void AddObstacleAbove(int z, int x) {
        platform::SceneObject& o = level.scene.CreateObject("Obstacle");
        o.SetLayer(kObstacleLayer);
        o.GetTransform().SetPosition(Vec3(x, 1.2f, z));
        o.AddComponent<platform::SphereCollider>().radius = 0.1f;
    }
};

// Cell [z, x] stands at (x, 0, z).
Vec3 At(int z, int x) { return Vec3(x, 0, z); }

TEST(MapGrid, HoldsEveryCellPositionOnceTheMazeIsBuilt) {
    GridLevel g(5, 7);
    // The grid stays empty until the generator builds the maze, so queries are meaningful only
    // after Start().
    EXPECT_TRUE(g.grid->Grid().Empty());
    g.level.Start();
    ASSERT_EQ(g.grid->Grid().Rows(), 5);
    ASSERT_EQ(g.grid->Grid().Cols(), 7);
    EXPECT_EQ(g.grid->Grid().at(4, 6), At(4, 6));
    EXPECT_EQ(g.grid->Grid().at(3, 1), At(3, 1));
}

TEST(MapGrid, ADestroyedGridNoLongerListensToTheMazeGenerator) {
    GridLevel g;
    // Ending the load by hand runs the creation hooks, which subscribe the grid, but not the frame
    // that builds the maze. That leaves room to destroy the grid between the two; Start() then
    // skips EndLoad().
    g.level.scene.EndLoad();
    ASSERT_EQ(g.level.generator->OnCreatingMaze.SubscriberCount(), 1u);
    g.level.scene.Destroy(g.grid->Object());
    EXPECT_EQ(g.level.generator->OnCreatingMaze.SubscriberCount(), 0u);
    g.level.Start();  // builds the maze and raises the event after the grid was freed
    EXPECT_EQ(g.level.generator->Maze().Rows(), 10);
}

TEST(MapGrid, NearbyAreaListsTheSquareInQueryOrderWithRepetitions) {
    GridLevel g;
    g.level.Start();
    // Halves snap to the even neighbour: (3.5, 2.5) is cell x 4, z 2.
    EXPECT_EQ(g.grid->GetAreaAtNearbyPoint({3.5f, 7.0f, 2.5f}, 1),
              (std::vector<Vec3>{At(2, 4), At(2, 4), At(2, 4), At(2, 4)}));
    // The point snaps to [0, 0], and radius 2 means offsets 0 and 1 on both sides. Offset 0 counts
    // once per side, giving [0, 0] four times and its axis neighbours twice, while negative cells
    // are dropped.
    EXPECT_EQ(g.grid->GetAreaAtNearbyPoint({0.2f, 0, -0.3f}, 2),
              (std::vector<Vec3>{At(0, 0), At(0, 0), At(0, 0), At(0, 0), At(0, 1), At(0, 1),
                                 At(1, 0), At(1, 0), At(1, 1)}));

    const auto square = g.grid->GetAreaAtNearbyPoint(At(5, 5), 3);
    std::map<std::pair<int, int>, int> counts;
    for (const Vec3& p : square) ++counts[{static_cast<int>(p.z), static_cast<int>(p.x)}];
    // Offsets run from 0 to 2 each way, hence 2 * 3 - 1 = 5 cells per side. This check comes
    // before the lookups below because operator[] inserts missing keys and would change the size.
    EXPECT_EQ(counts.size(), 25u) << "radius 3 covers 5 x 5 cells";
    EXPECT_EQ((counts[{5, 5}]), 4);
    EXPECT_EQ((counts[{5, 7}]), 2);
    EXPECT_EQ((counts[{3, 5}]), 2);
    EXPECT_EQ((counts[{4, 6}]), 1);
    EXPECT_EQ(counts.count({5, 8}), 0u);
}

TEST(MapGrid, QueriesOutsideTheMazeOrWithNoRadiusAreEmpty) {
    GridLevel g;
    g.level.Start();
    EXPECT_TRUE(g.grid->GetAreaAtNearbyPoint({-1.0f, 0, 3.0f}, 3).empty());
    // z 10.4 snaps to row 10, one past the last row of a 10-row maze.
    EXPECT_TRUE(g.grid->GetAreaInDirection({3.0f, 0, 10.4f}, 3, {0, 0, 1}).empty());
    EXPECT_TRUE(g.grid->GetAreaAtNearbyPoint(At(4, 4), 0).empty());
    EXPECT_TRUE(g.grid->GetAreaInDirection(At(4, 4), -1, {0, 0, 1}).empty());
    // Radius 0 spans no cell in any direction, not even the origin.
    for (const Vec3& direction : {Vec3(0, 0, 1), Vec3(-1, 0, 0), Vec3(1, 0, 1), Vec3(0, 1, 0)})
        EXPECT_TRUE(g.grid->GetAreaInDirection(At(4, 4), 0, direction).empty());
}

// Bounds are inclusive and may run downwards, as in rows 5 to 1 for an area extending towards -z.
// The default -1 matches no cell, so nothing is doubled.
struct Shape {
    int firstRow, lastRow, firstCol, lastCol;
    int doubledRow = -1;  // every cell of this row comes twice
    int doubledCol = -1;  // every cell of this column comes twice
};

void ExpectShape(const std::vector<Vec3>& area, const Shape& s) {
    std::map<std::pair<int, int>, int> counts;
    for (const Vec3& p : area) ++counts[{static_cast<int>(p.z), static_cast<int>(p.x)}];
    const int lowRow = std::min(s.firstRow, s.lastRow), highRow = std::max(s.firstRow, s.lastRow);
    const int lowCol = std::min(s.firstCol, s.lastCol), highCol = std::max(s.firstCol, s.lastCol);
    // The number of distinct cells is compared before operator[] can add any. Together with the
    // per-cell counts below, it rules out both missing and extra cells.
    EXPECT_EQ(static_cast<int>(counts.size()), (highRow - lowRow + 1) * (highCol - lowCol + 1));
    for (int z = lowRow; z <= highRow; ++z)
        for (int x = lowCol; x <= highCol; ++x) {
            const int expected = (z == s.doubledRow || x == s.doubledCol) ? 2 : 1;
            EXPECT_EQ((counts[{z, x}]), expected) << "cell [" << z << ", " << x << "]";
        }
}

TEST(MapGrid, AreaInDirectionExtendsAheadOfThePointAndNeverTakesRowOrColumnZero) {
    struct Case {
        const char* name;
        Vec3 from;
        int radius;
        Vec3 direction;
        Shape shape;
    };
    // Ahead of the point the area reaches twice the radius, and sideways one radius: from [5, 5]
    // towards +z with radius 2, rows 5 to 9 and columns 3 to 7. The centre line is doubled because
    // offset 0 is taken for both sides. Near column 1 the sideways span -1 to 3 shrinks to 1 to 3.
    const Case cases[] = {
        {"+z, radius 2", At(5, 5), 2, {0, 0, 1}, {5, 9, 3, 7, -1, 5}},
        {"-z, radius 3: row 0 is never taken", At(5, 5), 3, {0.1f, 0, -0.9f}, {5, 1, 2, 8, -1, 5}},
        {"-x, radius 2", At(4, 6), 2, {-1, 0, 0.2f}, {2, 6, 6, 2, 4, -1}},
        {"diagonal +x -z", At(6, 3), 1, {0.7f, 0, -0.7f}, {6, 4, 3, 5}},
        {"straight up: the block towards +z and +x", At(2, 2), 2, {0, 1, 0}, {2, 4, 2, 4}},
        {"clipped at column 0", At(3, 1), 2, {0, 0, 1}, {3, 7, 1, 3, -1, 1}},
    };
    GridLevel g;
    g.level.Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectShape(g.grid->GetAreaInDirection(c.from, c.radius, c.direction), c.shape);
    }
    // The order: by distance ahead, then the column offset outwards, ahead side first.
    const auto ahead = g.grid->GetAreaInDirection(At(5, 5), 2, {0, 0, 1});
    // Stops the test here if the list is short, since begin() + 7 below would otherwise run past
    // its end.
    ASSERT_GE(ahead.size(), 7u);
    EXPECT_EQ(std::vector<Vec3>(ahead.begin(), ahead.begin() + 7),
              (std::vector<Vec3>{At(5, 5), At(5, 5), At(5, 6), At(5, 4), At(5, 7), At(5, 3),
                                 At(6, 5)}));
}

TEST(MapGrid, ObstacleAboveACellRemovesItOnlyFromTheAreaInDirection) {
    GridLevel g;
    g.AddObstacleAbove(7, 6);
    g.level.Start();
    const auto ahead = g.grid->GetAreaInDirection(At(5, 5), 2, {0, 0, 1});
    EXPECT_EQ(std::count(ahead.begin(), ahead.end(), At(7, 6)), 0);
    // [7, 4] mirrors the blocked cell across the centre line, so its single entry shows that [7,
    // 6] is missing because of the obstacle and not because of the area's shape.
    EXPECT_EQ(std::count(ahead.begin(), ahead.end(), At(7, 4)), 1);
    EXPECT_EQ(std::count(ahead.begin(), ahead.end(), At(7, 5)), 2)
        << "walls of the maze are not on the obstacle layer";
    const auto around = g.grid->GetAreaAtNearbyPoint(At(7, 6), 1);
    // Radius 1 yields the centre cell four times, even with the obstacle above it: this query does
    // not apply the obstacle test.
    EXPECT_EQ(around.size(), 4u);
}

}  // namespace
