// Placement of books, guards, the player and the ghosts: the order of draws, the guard cycle,
// the spawn block's own size, the walls opened around books, and the ghosts' wake-up.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/core/EventLog.h"
#include "platform/core/Random.h"
#include "platform/physics/PhysicsWorld.h"
#include "world/SpawnFixture.h"

namespace {

using platform::Vec3;
using testing_support::SpawnLevel;

constexpr int kA = 0, kB = 1, kC = 2;

// Reseeds the generator inside OnCreatingMaze, before the spawner, so placement starts from a
// known state whatever carving drew.
void ReseedBeforeSpawning(SpawnLevel& level, int seed) {
    level.maze.generator->OnCreatingMaze.Subscribe(&level, 1, [seed] { platform::Random::Seed(seed); });
}

void ExpectAt(const platform::Component& c, float x, float y, float z) {
    SCOPED_TRACE(c.Object().Name());
    const Vec3 p = c.GetTransform().Position();
    EXPECT_FLOAT_EQ(p.x, x);
    EXPECT_FLOAT_EQ(p.y, y);
    EXPECT_FLOAT_EQ(p.z, z);
}

// Seed 7 gives, in the placement's order of draws (bounds in brackets):
//   books, chunk 1 (bottom right, block x 7..9, z 0..2): book 0 [3] -> A; row 2 [3], column 1
//     [3]; row offsets {-h} -> 0 [1]; column offsets {-h, +h} -> 0 [2]: A at (8 - .5, 2 - .5);
//   chunk 2 (top left, block x 0..2, z 7..9): book 1 [2] of {B, C} -> C; row 0, column 1;
//     offsets {+h} -> 0 [1], {-h, +h} -> 1 [2]: C at (1 + .5, 7 + .5);
//   chunk 3 (top right, block x 7..9, z 7..9): book 0 [1] -> B; row 0, column 0; offsets
//     [1], [1]: B at (7.5, 7.5);
//   guards: ghost A draws 0 [3] (its own book, again) then 1 [2] -> C; ghost B draws 0 [2] ->
//     A (A guards C, not B's book: allowed); ghost C draws 0 [1] -> B, the last book;
//   units, chunk 0: 1 [4] ghost A, 2 [3] ghost C, 0 [2] the player -> cell [0, 0];
//     chunk 1 (book A): 0 [3] ghost A, 1 [2] ghost C, 0 [1] ghost B -> row 0 [3], column 0 [3];
//     chunk 2 (book C): 0 [2] ghost A -> row 2, column 0; chunk 3 (book B): ghost C [1] ->
//     row 1, column 0.
TEST(Spawner, PlacesBooksGuardsAndUnitsInTheOrderOfDraws) {
    SpawnLevel level;
    ReseedBeforeSpawning(level, 7);
    level.Start();

    const auto& chunks = level.maze.generator->Chunks();
    ExpectAt(*level.books[kA], 7.5f, 0.0f, 1.5f);
    ExpectAt(*level.books[kC], 1.5f, 0.0f, 7.5f);
    ExpectAt(*level.books[kB], 7.5f, 0.0f, 7.5f);
    EXPECT_EQ(level.books[kA]->OriginChunk, &chunks[1]);
    EXPECT_EQ(level.books[kC]->OriginChunk, &chunks[2]);
    EXPECT_EQ(level.books[kB]->OriginChunk, &chunks[3]);
    EXPECT_EQ(chunks[1].ContainedBook, level.books[kA]);
    EXPECT_EQ(chunks[0].ContainedBook, nullptr);

    EXPECT_EQ(level.Guarded(kA), kC);
    EXPECT_EQ(level.Guarded(kB), kA);
    EXPECT_EQ(level.Guarded(kC), kB);
    EXPECT_EQ(level.books[kC]->Keeper, level.ghosts[kA]);
    EXPECT_EQ(level.books[kA]->Keeper, level.ghosts[kB]);
    EXPECT_EQ(level.books[kB]->Keeper, level.ghosts[kC]);

    ExpectAt(*level.player, 0.0f, 0.0f, 0.0f);
    ExpectAt(*level.ghosts[kB], 7.0f, 0.4f, 0.0f);
    ExpectAt(*level.ghosts[kA], 0.0f, 0.4f, 9.0f);
    ExpectAt(*level.ghosts[kC], 7.0f, 0.4f, 8.0f);

    // Exactly these 33 draws were made: the generator stands where a replay of them leaves it.
    const std::uint32_t next = platform::Random::NextUInt();
    platform::Random::Seed(7);
    for (int bound : {3, 3, 3, 1, 2, 2, 3, 3, 1, 2, 1, 3, 3, 1, 1,  // books
                      3, 2, 2, 1,                                  // guards
                      4, 3, 2, 3, 2, 1, 3, 3, 2, 3, 3, 1, 3, 3})   // units
        platform::Random::Range(0, bound);
    EXPECT_EQ(platform::Random::NextUInt(), next);
}

TEST(Spawner, EveryGhostGuardsAnotherGhostsBookInOneThreeWayCycleNearThatBook) {
    for (int seed = 1; seed <= 25; ++seed) {
        SCOPED_TRACE(seed);
        SpawnLevel level({10, 10, 2, 3}, seed);
        level.Start();
        std::set<int> guarded;
        for (int g = 0; g < 3; ++g) {
            const int b = level.Guarded(g);
            ASSERT_NE(b, -1);
            EXPECT_NE(b, g) << "a ghost never guards its own book";
            EXPECT_EQ(level.books[b]->Keeper, level.ghosts[g]);
            guarded.insert(b);
            // Owner of the guarded book, then the owner of what that one guards: a 3-cycle
            // never comes back after two steps.
            EXPECT_NE(level.Guarded(b), g) << "no two ghosts guard each other's book";

            const game::Chunk* chunk = level.books[b]->OriginChunk;
            ASSERT_NE(chunk, nullptr);
            const Vec3 p = level.ghosts[g]->GetTransform().Position();
            bool inBlock = false;
            for (const Vec3& s : chunk->SpawnPositions) inBlock = inBlock || (s.x == p.x && s.z == p.z);
            EXPECT_TRUE(inBlock) << "a ghost stands in the spawn block of the book it guards";
        }
        EXPECT_EQ(guarded.size(), 3u);
        ExpectAt(*level.player, 0.0f, 0.0f, 0.0f);
    }
}

TEST(Spawner, TwoLoadsOfTheSameLevelPlaceEverythingAlike) {
    auto placement = [](int seed) {
        SpawnLevel level({12, 12, 3, 3}, seed);
        level.Start();
        std::vector<Vec3> out;
        for (auto* b : level.books) out.push_back(b->GetTransform().Position());
        for (auto* g : level.ghosts) out.push_back(g->GetTransform().Position());
        for (int g = 0; g < 3; ++g) out.push_back(Vec3(static_cast<float>(level.Guarded(g))));
        return out;
    };
    EXPECT_EQ(placement(11), placement(11));
    EXPECT_NE(placement(11), placement(12));
}

// A border cell of the block gives one offset on that axis and an inner cell two; with a block
// of 2 x 2 every book lands on the one corner its four cells share.
TEST(Spawner, WithABlockOfTwoEveryBookLandsOnTheBlocksSharedCorner) {
    for (int seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE(seed);
        SpawnLevel level({10, 10, 0, 2}, seed);
        level.Start();
        for (auto* book : level.books) {
            const game::Chunk& c = *book->OriginChunk;
            const Vec3 a = c.SpawnPositions.at(0, 0), d = c.SpawnPositions.at(1, 1);
            ExpectAt(*book, (a.x + d.x) / 2, 0.0f, (a.z + d.z) / 2);
        }
    }
}

// The maze clamps a spawn radius larger than itself; the record keeps the raw value, so the
// block is indexed by its own size.
TEST(Spawner, IndexesTheSpawnBlockByItsOwnSizeWhenTheMazeClampsTheRadius) {
    for (int seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE(seed);
        SpawnLevel level({6, 6, 0, 40}, seed);
        level.Start();
        ASSERT_EQ(level.maze.generator->Chunks()[1].SpawnPositions.Rows(), 6);
        for (auto* unit : {level.ghosts[0], level.ghosts[1], level.ghosts[2]}) {
            const Vec3 p = unit->GetTransform().Position();
            EXPECT_TRUE(p.x >= 0 && p.x <= 5 && p.z >= 0 && p.z <= 5) << p.x << ", " << p.z;
        }
    }
}

// The loader refuses such data; placement itself still never indexes an empty list.
TEST(Spawner, FewerBooksThanBookChunksLeaveTheLastChunksEmpty) {
    SpawnLevel level;
    testing_support::FieldSetter()
        .RefList("_books", {&level.books[0]->Object(), &level.books[1]->Object()})
        .ApplyTo(*level.spawner);
    level.Start();
    const auto& chunks = level.maze.generator->Chunks();
    EXPECT_NE(chunks[1].ContainedBook, nullptr);
    EXPECT_NE(chunks[2].ContainedBook, nullptr);
    EXPECT_EQ(chunks[3].ContainedBook, nullptr);
    EXPECT_EQ(level.books[2]->OriginChunk, nullptr);
}

TEST(Spawner, AGhostWithoutBooksNeitherGuardsNorIsPlacedNorWakes) {
    SpawnLevel level;
    level.ghosts[kC]->Books.clear();
    level.Start();
    for (int i = 0; i < 120; ++i) level.maze.scene.Frame(0.02f);
    EXPECT_EQ(level.Guarded(kC), -1);
    ExpectAt(*level.ghosts[kC], -5.0f, 0.4f, -5.0f);
    EXPECT_FALSE(level.ghosts[kC]->Object().ActiveSelf());
    EXPECT_NE(level.Guarded(kA), -1);
    EXPECT_NE(level.Guarded(kB), -1);
}

TEST(Spawner, PlacedGhostsWakeOneSecondAfterPlacementAndLogIt) {
    SpawnLevel level;
    auto& scene = level.maze.scene;
    scene.SetService(std::make_shared<platform::EventLog>(scene));
    level.Start();
    for (int i = 0; i < 45; ++i) scene.Frame(0.02f);
    for (auto* g : level.ghosts) EXPECT_FALSE(g->Object().ActiveSelf());
    EXPECT_TRUE(scene.Service<platform::EventLog>().Events().empty());
    for (int i = 0; i < 10; ++i) scene.Frame(0.02f);
    std::set<std::string> woken;
    for (auto* g : level.ghosts) EXPECT_TRUE(g->Object().ActiveSelf());
    std::set<std::string> idled;
    for (const auto& e : scene.Service<platform::EventLog>().Events()) {
        if (e.kind == "stage") {  // a woken ghost's record starts: it enters idle
            if (std::get<std::string>(e.fields[1].value) == "None" &&
                std::get<std::string>(e.fields[2].value) == "idle")
                idled.insert(std::get<std::string>(e.fields[0].value));
            continue;
        }
        EXPECT_EQ(e.kind, "unitActivated");
        EXPECT_NEAR(e.t, 1.0, 0.021);
        ASSERT_EQ(e.fields.size(), 1u);
        woken.insert(std::get<std::string>(e.fields[0].value));
    }
    EXPECT_EQ(woken, (std::set<std::string>{"ghostA", "ghostB", "ghostC"}));
    EXPECT_EQ(idled, woken);
}

// The walls within half a unit of a book disappear; with the cell's own collider the overlap
// also finds the cells there and refreshes their wall flags, which otherwise go stale.
TEST(Spawner, OpensTheWallsAroundEachBookAndRefreshesTheCellsThereOnlyWithTheCellCollider) {
    for (bool collider : {true, false}) {
        SCOPED_TRACE(collider ? "cell collider" : "no cell collider");
        SpawnLevel level({10, 10, 0, 3}, 3, collider);
        level.Start();
        int stale = 0;
        for (game::MazeCell* cell : level.maze.generator->Maze()) {
            const game::MazeCellInfo& info = cell->CellInfo;
            stale += info.HasLeftWall != cell->LeftWall->Object().ActiveSelf();
            stale += info.HasRightWall != cell->RightWall->Object().ActiveSelf();
            stale += info.HasTopWall != cell->TopWall->Object().ActiveSelf();
            stale += info.HasDownWall != cell->DownWall->Object().ActiveSelf();
        }
        for (auto* book : level.books) {
            std::vector<platform::Collider*> near;
            level.maze.scene.Service<platform::PhysicsWorld>().OverlapSphere(
                book->GetTransform().Position(), 0.5f, platform::LayerMask{1u << testing_support::kWallsLayer},
                near);
            for (platform::Collider* wall : near)
                EXPECT_TRUE(wall->Object().GetComponent<game::MazeWall>()->OnTheEdge);
        }
        if (collider)
            EXPECT_EQ(stale, 0);
        else
            EXPECT_GT(stale, 0);
    }
}

}  // namespace
