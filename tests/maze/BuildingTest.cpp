// Building the cells, marking the boundary, chunks, thinning and range removal.
#include <gtest/gtest.h>

#include <set>

#include "maze/MazeFixture.h"
#include "platform/navigation/NavSurface.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

using game::Chunk;
using game::HorizontalLocations;
using game::MazeCell;
using game::MazeWall;
using game::VerticalLocations;
using testing_support::MazeScene;

// A wall stands when its object's own active flag is set. Hidden walls still exist and can be
// asked about.
bool Stands(const platform::Ref<MazeWall>& w) { return w->Object().ActiveSelf(); }

TEST(MazeBuilding, MarksAndKeepsExactlyTheBoundaryWalls) {
    // The settings are rows, columns, walls drawn for removal in each chunk, and spawn radius.
    // With 0 draws nothing is thinned, and unequal sides make a swap of rows and columns show up.
    MazeScene level({7, 5, 0, 2});
    level.Start();
    const auto& maze = level.generator->Maze();
    ASSERT_EQ(maze.Rows(), 7);
    ASSERT_EQ(maze.Cols(), 5);
    for (int z = 0; z < 7; ++z) {
        for (int x = 0; x < 5; ++x) {
            SCOPED_TRACE(testing::Message() << "cell [" << z << ", " << x << "]");
            MazeCell& c = level.Cell(z, x);
            // Rows run along z and columns along x, one unit apart, so cell [2, 3] sits at (3, 0,
            // 2).
            EXPECT_EQ(c.GetTransform().Position(), platform::Vec3(x, 0, z));
            EXPECT_EQ(c.DownWall->OnTheEdge, z == 0);
            EXPECT_EQ(c.TopWall->OnTheEdge, z == 6);
            EXPECT_EQ(c.LeftWall->OnTheEdge, x == 0);
            EXPECT_EQ(c.RightWall->OnTheEdge, x == 4);
            // Only edge walls are certain to stand here. Whether an inner left or down wall stands
            // depends on the carving, which the next test compares.
            if (z == 0) {
                EXPECT_TRUE(Stands(c.DownWall));
            }
            if (x == 0) {
                EXPECT_TRUE(Stands(c.LeftWall));
            }
            // Neighbouring cells would otherwise both show the wall between them. It belongs to
            // the upper or right-hand cell, as that cell's down or left wall, so top and right
            // walls show only in the last row and column.
            EXPECT_EQ(Stands(c.TopWall), z == 6) << "inner top walls stay hidden";
            EXPECT_EQ(Stands(c.RightWall), x == 4) << "inner right walls stay hidden";
            EXPECT_EQ(&c.Object().GetTransform().Parent()->Object(), level.container);
        }
    }
}

TEST(MazeBuilding, WithoutThinningTheWallsAreTheCarvedLayoutAndNoFurtherDrawIsMade) {
    MazeScene level({6, 8, 0, 2}, 11);
    level.Start();
    // Taken straight after the build, this draw reveals how far the build advanced the shared
    // random sequence. Another draw in between would spoil the comparison at the end of the test.
    const std::uint32_t afterStart = platform::Random::NextUInt();
    const auto& carved = level.generator->CarvedLayout();
    for (int z = 0; z < 6; ++z) {
        for (int x = 0; x < 8; ++x) {
            SCOPED_TRACE(testing::Message() << "cell [" << z << ", " << x << "]");
            MazeCell& c = level.Cell(z, x);
            EXPECT_EQ(Stands(c.LeftWall), carved.at(z, x).HasLeftWall);
            EXPECT_EQ(Stands(c.DownWall), carved.at(z, x).HasDownWall);
            EXPECT_EQ(c.CellInfo.HasLeftWall, carved.at(z, x).HasLeftWall);
            EXPECT_EQ(c.CellInfo.HasDownWall, carved.at(z, x).HasDownWall);
        }
    }
    // Replays the sequence from the same seed and skips the carving's draws, one fewer than there
    // are cells: 6 * 8 - 1 = 47. The 48th value must equal the one taken after the build, so even
    // one extra draw by the thinning step fails here.
    platform::Random::Seed(11);
    for (int i = 0; i < 6 * 8 - 1; ++i) platform::Random::NextUInt();
    EXPECT_EQ(afterStart, platform::Random::NextUInt());
}

TEST(MazeBuilding, DownAndTopWallsAreShortenedSlightlyAlongZ) {
    MazeScene level({4, 4, 0, 2});
    level.Start();
    MazeCell& c = level.Cell(1, 1);
    // For down and top walls z is the thickness, cut from 0.1 to 0.099. The left wall's z is its
    // length and stays at 1.1. The top wall of [1, 1] is hidden, yet it gets the same cut.
    EXPECT_FLOAT_EQ(c.DownWall->GetTransform().LocalScale().z, 0.1f - 0.001f);
    EXPECT_FLOAT_EQ(c.TopWall->GetTransform().LocalScale().z, 0.1f - 0.001f);
    EXPECT_FLOAT_EQ(c.LeftWall->GetTransform().LocalScale().z, 1.1f);
}

// Counts the enable hooks its object receives (clones of a wall carry one each).
struct EnableCounter : platform::Component {
    // Shared by every clone, and it outlives the scene, so a test must zero it before counting.
    static inline int enabled = 0;
    void OnEnable() override { ++enabled; }
};

TEST(MazeBuilding, AWallTheCellLacksIsNeverEnabledSoItsColliderNeverRegisters) {
    MazeScene level({6, 7, 0, 2}, 5);
    // The counters go on the template's walls before the build, so each wall cloned from it brings
    // its own.
    for (platform::Transform* wall : level.cellTemplate->GetTransform().Children())
        wall->Object().AddComponent<EnableCounter>();
    // Zeroed after the counters are attached and before the build, so that only the build's own
    // enables count.
    EnableCounter::enabled = 0;
    level.Start();
    int standing = 0;
    for (int z = 0; z < 6; ++z)
        for (int x = 0; x < 7; ++x) {
            MazeCell& c = level.Cell(z, x);
            standing += Stands(c.LeftWall) + Stands(c.RightWall) + Stands(c.TopWall) +
                        Stands(c.DownWall);
        }
    // A wall switched on and then hidden again would leave this count above the number standing,
    // so equality also rules out a brief enable.
    EXPECT_EQ(EnableCounter::enabled, standing);
    EXPECT_EQ(level.scene.Service<platform::PhysicsWorld>().ColliderCount(), standing);
}

// Records what the generator and the surface look like at the moment the event is raised. OnCreate
// uses the generator pointer, so both pointers have to be set before the level starts.
struct Probe : platform::Component {
    game::MazeGenerator* generator = nullptr;
    platform::NavSurface* surface = nullptr;
    int raised = 0;
    // Starts as true so that an event that is never raised fails the test instead of passing by
    // default.
    bool bakedBeforeRaise = true;
    std::size_t chunksAtRaise = 0;
    void OnCreate() override { generator->OnCreatingMaze.Subscribe(this, 0, [this] { Created(); }); }
    void Created() {
        ++raised;
        bakedBeforeRaise = surface->IsBaked();
        chunksAtRaise = generator->Chunks().size();
    }
};

TEST(MazeBuilding, RaisesOnCreatingMazeOnceAfterTheChunksAndBeforeTheBake) {
    MazeScene level({5, 5, 1, 2});
    platform::SceneObject& nav = level.scene.CreateObject("Nav");
    auto& surface = nav.AddComponent<platform::NavSurface>();
    // The mask has just the bit of the walls' layer set, so the surface is baked from that layer.
    surface.layers = platform::LayerMask{1u << testing_support::kWallsLayer};
    testing_support::SetField(*level.generator, "_surface", &nav);
    auto& probe = level.scene.CreateObject("Probe").AddComponent<Probe>();
    probe.generator = level.generator;
    probe.surface = &surface;

    level.Start();
    level.scene.Frame(0.02f);
    EXPECT_EQ(probe.raised, 1);
    // Four chunks at the raise show that listeners can already use the complete chunk list, though
    // navigation is not baked yet.
    EXPECT_EQ(probe.chunksAtRaise, 4u);
    EXPECT_FALSE(probe.bakedBeforeRaise);
    EXPECT_TRUE(surface.IsBaked());
    EXPECT_GT(surface.PolygonCount(), 0);
}

TEST(MazeCell, DisableWallLeavesEdgeAndHiddenWallsAlone) {
    MazeScene level({4, 4, 0, 2});
    level.Start();
    MazeCell& corner = level.Cell(0, 0);
    // Cell [0, 0] has the maze's edge on both its left and its down side, so both requests must be
    // refused. The cell's own record has to keep the wall too, or it would disagree with what
    // stands.
    corner.DisableWall(corner.LeftWall.Get());
    corner.DisableWall(corner.DownWall.Get());
    EXPECT_TRUE(Stands(corner.LeftWall));
    EXPECT_TRUE(Stands(corner.DownWall));
    EXPECT_TRUE(corner.CellInfo.HasLeftWall);

    MazeCell& inner = level.Cell(1, 1);
    inner.DisableWall(inner.TopWall.Get());  // already hidden
    EXPECT_FALSE(Stands(inner.TopWall));
    // Neither the left nor the down wall of [1, 1] is on the edge, so both flags end up false
    // whatever the carving had left there.
    inner.DisableAllWalls();
    EXPECT_FALSE(inner.CellInfo.HasLeftWall);
    EXPECT_FALSE(inner.CellInfo.HasDownWall);
}

// ---- chunks ----------------------------------------------------------------------------

TEST(MazeChunks, SplitsTheMazeIntoFourQuadrantsLeavingTheOddMiddleOut) {
    struct Expected {
        // The maze cell that the chunk holds at its own [0, 0].
        int firstRow, firstCol;
        VerticalLocations vertical;
        HorizontalLocations horizontal;
        bool bookSpawn;
    };
    struct Case {
        int rows, cols, chunkRows, chunkCols;
        Expected chunks[4];
    };
    using V = VerticalLocations;
    using H = HorizontalLocations;
    // Chunk sides are half the maze's, rounded down, and the upper and right chunks are measured
    // from the far side. For 9 x 7 that gives 4 x 3 chunks, with the top ones starting at row 9 -
    // 4 = 5 and the right ones at column 7 - 3 = 4. Row 4 and column 3 belong to no chunk.
    const Case cases[] = {
        {8, 8, 4, 4,
         {{0, 0, V::bottom, H::left, false}, {0, 4, V::bottom, H::right, true},
          {4, 0, V::top, H::left, true}, {4, 4, V::top, H::right, true}}},
        {9, 7, 4, 3,
         {{0, 0, V::bottom, H::left, false}, {0, 4, V::bottom, H::right, true},
          {5, 0, V::top, H::left, true}, {5, 4, V::top, H::right, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " x " << c.cols);
        MazeScene level({c.rows, c.cols, 0, 2});
        level.Start();
        const auto& chunks = level.generator->Chunks();
        ASSERT_EQ(chunks.size(), 4u);
        // A set counts a shared cell once, so overlapping chunks would fall short of the expected
        // total, which is 8 * 6 = 48 for the 9 x 7 maze.
        std::set<const MazeCell*> covered;
        for (int n = 0; n < 4; ++n) {
            SCOPED_TRACE(testing::Message() << "chunk " << n + 1);
            const Chunk& chunk = chunks[n];
            const Expected& e = c.chunks[n];
            EXPECT_EQ(chunk.VerticalLocation, e.vertical);
            EXPECT_EQ(chunk.HorizontalLocation, e.horizontal);
            EXPECT_EQ(chunk.BookSpawn, e.bookSpawn);
            EXPECT_EQ(chunk.ContainedBook, nullptr);
            ASSERT_EQ(chunk.MazeCells.Rows(), c.chunkRows);
            ASSERT_EQ(chunk.MazeCells.Cols(), c.chunkCols);
            for (int g = 0; g < c.chunkRows; ++g)
                for (int k = 0; k < c.chunkCols; ++k) {
                    EXPECT_EQ(chunk.MazeCells.at(g, k), &level.Cell(e.firstRow + g, e.firstCol + k));
                    covered.insert(chunk.MazeCells.at(g, k));
                }
        }
        const int middleRows = c.rows % 2;
        const int middleCols = c.cols % 2;
        EXPECT_EQ(static_cast<int>(covered.size()),
                  (c.rows - middleRows) * (c.cols - middleCols));
        if (middleRows) {
            EXPECT_EQ(covered.count(&level.Cell(c.chunkRows, 0)), 0u);
        }
        if (middleCols) {
            EXPECT_EQ(covered.count(&level.Cell(0, c.chunkCols)), 0u);
        }
    }
}

TEST(MazeChunks, SpawnBlocksSitInEachChunksMazeCorner) {
    MazeScene level({10, 10, 0, 3});
    level.Start();
    const auto& chunks = level.generator->Chunks();
    // The blocks are 3 wide, so those on the far side start at 10 - 3 = 7. Within a block the
    // first index runs along z and the second along x: chunk 2 holds (7, 0, 2) at [2, 0].
    const int firstRows[] = {0, 0, 7, 7};
    const int firstCols[] = {0, 7, 0, 7};
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(testing::Message() << "chunk " << n + 1);
        const auto& spawn = chunks[n].SpawnPositions;
        ASSERT_EQ(spawn.Rows(), 3);
        ASSERT_EQ(spawn.Cols(), 3);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_EQ(spawn.at(i, j), platform::Vec3(firstCols[n] + j, 0, firstRows[n] + i));
    }
}

TEST(MazeChunks, SpawnRadiusOutsideTheMazeLimitsIsClampedToThem) {
    struct Case {
        int radius, expected;
    };
    // The floor is 2 and the ceiling here is 5, the shorter side of the 5 x 6 maze. The last case
    // shows that a radius exactly at the ceiling is kept.
    for (const Case c : {Case{9, 5}, Case{0, 2}, Case{1, 2}, Case{5, 5}}) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius);
        MazeScene level({5, 6, 0, c.radius});
        level.Start();
        for (const Chunk& chunk : level.generator->Chunks()) {
            ASSERT_EQ(chunk.SpawnPositions.Rows(), c.expected);
            ASSERT_EQ(chunk.SpawnPositions.Cols(), c.expected);
            // A block may be larger than its chunk, which is only 2 x 3 cells here, so positions
            // are held to the maze's bounds and not to the chunk's.
            for (const platform::Vec3& p : chunk.SpawnPositions) {
                EXPECT_GE(p.x, 0);
                EXPECT_LE(p.x, 5);
                EXPECT_GE(p.z, 0);
                EXPECT_LE(p.z, 4);
            }
        }
        // The top right block must end at the maze's last cell. At radius 5 it covers columns 1 to
        // 5 and rows 0 to 4, so its last entry is (5, 0, 4).
        const auto& top = level.generator->Chunks()[3].SpawnPositions;
        EXPECT_EQ(top.at(c.expected - 1, c.expected - 1), platform::Vec3(5, 0, 4));
    }
}

// ---- thinning ---------------------------------------------------------------------------

TEST(MazeThinning, EachChunkDrawsItsWallsInListOrderAndARepeatedDrawOpensNothingMore) {
    constexpr int kRows = 8, kCols = 8, kDraws = 3;
    bool sawRepeat = false;
    // Seeds are tried until one draws the same wall twice in a chunk. Those tried before it are
    // checked in full as well.
    for (int seed = 1; seed <= 60 && !sawRepeat; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        // Expected draws: the carving of the same seed, then per chunk kDraws indices into the
        // chunk's candidates at that point.
        MazeScene reference({kRows, kCols, 0, 2}, seed);
        // An unthinned maze of the same seed supplies the candidate walls. It is started before
        // the reseed below because building it uses up random draws.
        reference.Start();
        platform::Random::Seed(seed);
        // Called for its draws alone: it leaves the random sequence where thinning begins.
        game::MazeGeneratorProbe::GenerateMazePaths(kRows, kCols);
        std::vector<std::set<std::pair<int, int>>> expectedOpened;  // (cell index, wall) per chunk
        for (const Chunk& chunk : reference.generator->Chunks()) {
            // Draws are indices into this list, so its order matters: cells in the chunk's order,
            // left before down, edge walls left out. With 8 columns, cell [2, 3] has id 2 * 8 + 3
            // = 19, and its down wall is {19, 1}.
            std::vector<std::pair<int, int>> keys;
            for (const MazeCell* c : chunk.MazeCells) {
                const int id = c->CellInfo.Zpos * kCols + c->CellInfo.Xpos;
                if (c->CellInfo.HasLeftWall && !c->LeftWall->OnTheEdge) keys.push_back({id, 0});
                if (c->CellInfo.HasDownWall && !c->DownWall->OnTheEdge) keys.push_back({id, 1});
            }
            std::set<std::pair<int, int>> opened;
            // All three draws index the same unshortened list, so an index can come up twice. The
            // set then holds fewer than three walls, which is the case being searched for.
            for (int d = 0; d < kDraws; ++d)
                opened.insert(keys[platform::Random::Range(0, static_cast<int>(keys.size()))]);
            if (static_cast<int>(opened.size()) < kDraws) sawRepeat = true;
            expectedOpened.push_back(opened);
        }

        // Built only after the expected draws are finished, since both use the one shared random
        // sequence.
        MazeScene level({kRows, kCols, kDraws, 2}, seed);
        level.Start();
        const auto& carved = level.generator->CarvedLayout();
        for (std::size_t n = 0; n < 4; ++n) {
            std::set<std::pair<int, int>> opened;
            for (const MazeCell* c : level.generator->Chunks()[n].MazeCells) {
                const int z = c->CellInfo.Zpos, x = c->CellInfo.Xpos, id = z * kCols + x;
                // The carved layout keeps its walls when thinning opens them, so a wall that is
                // carved but not standing is one that thinning removed.
                if (carved.at(z, x).HasLeftWall && !Stands(c->LeftWall)) opened.insert({id, 0});
                if (carved.at(z, x).HasDownWall && !Stands(c->DownWall)) opened.insert({id, 1});
                EXPECT_EQ(c->CellInfo.HasLeftWall, Stands(c->LeftWall));
                EXPECT_EQ(c->CellInfo.HasDownWall, Stands(c->DownWall));
            }
            EXPECT_EQ(opened, expectedOpened[n]) << "chunk " << n + 1;
        }
        for (int z = 0; z < kRows; ++z) {
            EXPECT_TRUE(Stands(level.Cell(z, 0).LeftWall));
            EXPECT_TRUE(Stands(level.Cell(z, kCols - 1).RightWall));
        }
        for (int x = 0; x < kCols; ++x) {
            EXPECT_TRUE(Stands(level.Cell(0, x).DownWall));
            EXPECT_TRUE(Stands(level.Cell(kRows - 1, x).TopWall));
        }
    }
    // Without a repeat among the 60 seeds, the test would have shown nothing about repeated draws,
    // so that counts as a failure.
    EXPECT_TRUE(sawRepeat) << "no seed repeated a draw; widen the search";
}

// ---- range removal ------------------------------------------------------------------------

TEST(MazeRangeRemoval, RemovesInnerWallsInTheSphereAndKeepsEdgeWalls) {
    MazeScene level({6, 6, 0, 2}, 5);
    level.Start();
    level.scene.Frame(0.02f);  // physics picks up the built walls

    // Around the inner corner shared by [2, 2], [2, 3], [3, 2], [3, 3].
    level.generator->DestroyWallsInRange({2.5f, 0.5f, 2.5f}, 0.5f);
    // These four walls meet at the corner point. The carving may already have left some of them
    // out, and the expectation holds either way.
    EXPECT_FALSE(Stands(level.Cell(2, 3).LeftWall));
    EXPECT_FALSE(Stands(level.Cell(3, 3).LeftWall));
    EXPECT_FALSE(Stands(level.Cell(3, 2).DownWall));
    EXPECT_FALSE(Stands(level.Cell(3, 3).DownWall));
    EXPECT_TRUE(Stands(level.Cell(1, 1).LeftWall) == level.generator->CarvedLayout().at(1, 1).HasLeftWall)
        << "walls outside the sphere are untouched";

    // On the boundary: the sphere touches the edge walls of [2, 0] and [3, 0].
    level.scene.Frame(0.02f);
    // The centre lies on the maze's left edge, between rows 2 and 3. The sphere reaches the down
    // wall of [3, 0], an inner wall running inward from that point, as well as the two edge walls.
    level.generator->DestroyWallsInRange({-0.5f, 0.5f, 2.5f}, 0.6f);
    EXPECT_TRUE(Stands(level.Cell(2, 0).LeftWall));
    EXPECT_TRUE(Stands(level.Cell(3, 0).LeftWall));
    EXPECT_FALSE(Stands(level.Cell(3, 0).DownWall)) << "the inner wall in reach still goes";
}

}  // namespace
