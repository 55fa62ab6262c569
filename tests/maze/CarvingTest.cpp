// Carving: a perfect maze from one draw per new cell, in the fixed candidate order.
#include <gtest/gtest.h>

#include <queue>

#include "maze/MazeFixture.h"

namespace {

using game::Grid2D;
using game::MazeCellInfo;

// Seeding directly before generation makes the layout depend on the three arguments alone, and
// leaves the random sequence just after carving's last draw, where the draw count test picks it
// up.
Grid2D<MazeCellInfo> Carve(int rows, int cols, int seed) {
    platform::Random::Seed(seed);
    return game::MazeGeneratorProbe::GenerateMazePaths(rows, cols);
}

// An inner wall is stored once, as the left wall of the cell to its right or the down wall of the
// cell above it. Reading those two flags and skipping Xpos 0 and Zpos 0 counts each opening once
// and leaves out the border.
int CountRemovedWalls(const Grid2D<MazeCellInfo>& g) {
    int removed = 0;
    for (const MazeCellInfo& c : g) {
        if (c.Xpos > 0 && !c.HasLeftWall) ++removed;
        if (c.Zpos > 0 && !c.HasDownWall) ++removed;
    }
    return removed;
}

int CountReachable(const Grid2D<MazeCellInfo>& g) {
    Grid2D<char> seen(g.Rows(), g.Cols(), 0);
    std::queue<std::pair<int, int>> open;
    open.push({0, 0});
    seen.at(0, 0) = true;
    int count = 0;
    auto visit = [&](int z, int x) {
        if (!seen.at(z, x)) {
            // Marking on entry to the queue, not on leaving it, keeps a cell with several open
            // sides from being queued and counted twice.
            seen.at(z, x) = true;
            open.push({z, x});
        }
    };
    while (!open.empty()) {
        auto [z, x] = open.front();
        open.pop();
        ++count;
        const MazeCellInfo& c = g.at(z, x);
        if (x > 0 && !c.HasLeftWall) visit(z, x - 1);
        if (z > 0 && !c.HasDownWall) visit(z - 1, x);
        // The wall on this side belongs to the neighbour, so its flag is read there. The bounds
        // test has to come first because the last column has no such neighbour.
        if (x + 1 < g.Cols() && !g.at(z, x + 1).HasLeftWall) visit(z, x + 1);
        if (z + 1 < g.Rows() && !g.at(z + 1, x).HasDownWall) visit(z + 1, x);
    }
    return count;
}

TEST(MazeCarving, CarvesASpanningTreeWithOneDrawPerNewCell) {
    struct Case {
        int rows, cols, seed;
    };
    const Case cases[] = {{4, 4, 1}, {5, 9, 2}, {9, 7, 3}, {24, 24, 4}, {24, 24, 77}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " x " << c.cols << " seed " << c.seed);
        Grid2D<MazeCellInfo> g = Carve(c.rows, c.cols, c.seed);
        // This must be the first draw after carving, since its place in the sequence is what
        // reveals how many draws carving used.
        const std::uint32_t afterCarving = platform::Random::NextUInt();

        ASSERT_EQ(g.Rows(), c.rows);
        ASSERT_EQ(g.Cols(), c.cols);
        const int cells = c.rows * c.cols;
        // For 4 x 4 this means 15 openings. The count alone would allow a loop beside a cut-off
        // cell, and reachability alone would allow extra openings; together they prove a tree.
        EXPECT_EQ(CountRemovedWalls(g), cells - 1);
        EXPECT_EQ(CountReachable(g), cells) << "H*W-1 open walls reaching every cell: a tree";
        for (const MazeCellInfo& cell : g) {
            SCOPED_TRACE(testing::Message() << "cell [" << cell.Zpos << ", " << cell.Xpos << "]");
            EXPECT_TRUE(cell.Visited);
            // Comparing addresses shows that the coordinates stored in a cell lead back to its own
            // slot.
            EXPECT_EQ(&cell, &g.at(cell.Zpos, cell.Xpos));
            if (cell.Xpos == 0) {
                EXPECT_TRUE(cell.HasLeftWall);
            }
            if (cell.Zpos == 0) {
                EXPECT_TRUE(cell.HasDownWall);
            }
            EXPECT_EQ(cell.HasRightWall, cell.Xpos == c.cols - 1);
            EXPECT_EQ(cell.HasTopWall, cell.Zpos == c.rows - 1);
        }

        platform::Random::Seed(c.seed);
        // With 4 x 4, 15 draws are skipped and the 16th must match; one draw more or less in
        // carving would shift the sequence.
        for (int i = 0; i < cells - 1; ++i) platform::Random::NextUInt();
        EXPECT_EQ(afterCarving, platform::Random::NextUInt()) << "exactly H*W-1 draws";
    }
}

TEST(MazeCarving, SameSeedGivesTheSameLayoutAndAnotherSeedADifferentOne) {
    auto flags = [](const Grid2D<MazeCellInfo>& g) {
        std::vector<bool> out;
        for (const MazeCellInfo& c : g) out.insert(out.end(), {c.HasLeftWall, c.HasDownWall});
        return out;
    };
    const auto first = flags(Carve(12, 9, 42));
    EXPECT_EQ(first, flags(Carve(12, 9, 42)));
    EXPECT_NE(first, flags(Carve(12, 9, 43)));
}

TEST(MazeCarving, FirstDrawChoosesBetweenTheCellAboveAndTheCellToTheRight) {
    // The first step at [0, 0] draws from two candidates, [1, 0] then [0, 1]. The other wall
    // may open later too, so several seeds per outcome are checked.
    for (int wanted = 0; wanted < 2; ++wanted) {
        SCOPED_TRACE(wanted == 0 ? "draw 0" : "draw 1");
        int checked = 0;
        int bothOpen = 0;
        for (int seed = 1; checked < 8; ++seed) {
            platform::Random::Seed(seed);
            // This previews carving's first choice. Carve seeds again with the same value, so the
            // preview does not use up its draw.
            if (platform::Random::Range(0, 2) != wanted) continue;
            ++checked;
            Grid2D<MazeCellInfo> g = Carve(4, 4, seed);
            const bool up = !g.at(1, 0).HasDownWall;     // passage towards +z
            const bool right = !g.at(0, 1).HasLeftWall;  // passage towards +x
            EXPECT_TRUE(wanted == 0 ? up : right) << "seed " << seed;
            if (up && right) ++bothOpen;
        }
        // If both walls were open in all eight layouts, the check above would pass whichever way
        // the draw was mapped.
        EXPECT_LT(bothOpen, checked) << "the first draw alone decides in most layouts";
    }
}

}  // namespace
