// Coin packs (where they lie and how they are drawn) and the pick-up into the wallet.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/EventLog.h"
#include "platform/physics/SphereCollider.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Text.h"
#include "settings/MazeOptions.h"
#include "settings/SavePrefs.h"
#include "world/Coin.h"
#include "world/CoinsHandler.h"
#include "world/CoinsUI.h"
#include "world/SpawnFixture.h"

namespace {

using platform::SceneObject;
using platform::Vec3;
using testing_support::FieldSetter;
using testing_support::MazeOptionsValues;
using testing_support::SpawnLevel;

constexpr float kStep = platform::Clock::kPhysicsStep;
constexpr int kBooksLayer = 12;

// The spawning level with a coin template, a coins container and pack sizes [min, max].
struct CoinLevel {
    SpawnLevel level;
    SceneObject* coinTemplate = nullptr;
    SceneObject* container = nullptr;

    // `slab`: a wall-layer box over the whole maze at the step test's height, so no pack can
    // take a single step.
    CoinLevel(MazeOptionsValues maze, int seed, int minCoins, int maxCoins, bool slab = false)
        : level(maze, seed) {
        // Everything from here on has to be in place before level.Start() at the end, which builds
        // the level and spawns the packs.
        platform::Scene& scene = level.maze.scene;
        if (slab) {
            SceneObject& s = scene.CreateObject("Slab");
            s.SetLayer(testing_support::kWallsLayer);
            // The slab is 0.2 thick around y = 0.5, so it fills 0.4 to 0.6, and it reaches from
            // -10 to 30 in both x and z.
            s.GetTransform().SetPosition(Vec3(10.0f, 0.5f, 10.0f));
            s.AddComponent<platform::BoxCollider>().size = Vec3(40.0f, 0.2f, 40.0f);
        }
        scene.Layers().Define(kBooksLayer, "Books");
        coinTemplate = &scene.CreateTemplate("Coin");
        // An uneven tilt, so that a spawned coin with a default rotation, or with its axes
        // swapped, is noticed.
        coinTemplate->GetTransform().SetEulerAngles(Vec3(10.0f, 0.0f, 20.0f));
        FieldSetter().String("_playerTag", "Player").ApplyTo(coinTemplate->AddComponent<game::Coin>());
        container = &scene.CreateObject("Coins");
        FieldSetter()
            .Ref("_coinTemplate", coinTemplate)
            .Ref("_coinsContainer", container)
            .Mask("_bookLayer", platform::LayerMask{1u << kBooksLayer})
            .Mask("_obstacleLayer", platform::LayerMask{1u << testing_support::kWallsLayer})
            .ApplyTo(*level.spawner);
        game::MazeOptions& layout = scene.Service<game::MazeOptions>();
        // Equal limits ask for packs of one exact size.
        layout.MinCoinsInPack = minCoins;
        layout.MaxCoinsInPack = maxCoins;
        level.Start();
    }

    const std::vector<std::vector<game::Spawner::ElementIndexes>>& Packs() const {
        return level.spawner->CoinPacks();
    }
};

// A missing wall and a wall whose object is switched off both count as an opening.
bool Stands(const platform::Ref<game::MazeWall>& wall) { return wall && wall->Object().ActiveSelf(); }

// No wall of either cell stands between two neighbouring cells [z, x].
bool OpenBetween(const game::MazeGenerator& maze, const game::Spawner::ElementIndexes& a,
                 const game::Spawner::ElementIndexes& b) {
    // The wall between two cells can be held by either of them, so both sides are checked. From
    // [2, 3] to [3, 3], for example, neither the first cell's TopWall nor the second's DownWall
    // may stand. Z grows towards the top and X towards the right.
    const game::MazeCell* ca = maze.Maze().at(a.Z, a.X);
    const game::MazeCell* cb = maze.Maze().at(b.Z, b.X);
    if (b.Z == a.Z + 1 && b.X == a.X) return !Stands(ca->TopWall) && !Stands(cb->DownWall);
    if (b.Z == a.Z - 1 && b.X == a.X) return !Stands(ca->DownWall) && !Stands(cb->TopWall);
    if (b.X == a.X + 1 && b.Z == a.Z) return !Stands(ca->RightWall) && !Stands(cb->LeftWall);
    if (b.X == a.X - 1 && b.Z == a.Z) return !Stands(ca->LeftWall) && !Stands(cb->RightWall);
    return false;  // not neighbours
}

// Every pack follows open passages, repeats no cell and stays in its chunk's coin area; each
// of its cells carries the coin placed there, 0.5 above the floor with the template's tilt.
void ExpectSoundPacks(const CoinLevel& c, int minSize, int maxSize) {
    const game::MazeGenerator& maze = *c.level.maze.generator;
    const auto& chunks = maze.Chunks();
    // The first chunk gets no pack, so pack i belongs to chunk i + 1. A failed assertion ends this
    // helper only; the calling test goes on.
    ASSERT_EQ(c.Packs().size(), chunks.size() - 1) << "one pack per book chunk";
    for (std::size_t i = 0; i < c.Packs().size(); ++i) {
        SCOPED_TRACE("pack of chunk " + std::to_string(i + 1));
        const game::Chunk& chunk = chunks[i + 1];
        const auto& pack = c.Packs()[i];
        EXPECT_GE(static_cast<int>(pack.size()), minSize);
        EXPECT_LE(static_cast<int>(pack.size()), maxSize);
        const int rows = chunk.MazeCells.Rows(), cols = chunk.MazeCells.Cols();
        // The coin area is the chunk without the row and the column on its inner side: a top chunk
        // loses its first row, a bottom one its last, a right one its first column, a left one its
        // last. The ends r1 and c1 are exclusive, so a top chunk with rows 4 to 7 gives r0 = 5 and
        // r1 = 8.
        const int r0 = chunk.FirstRow + (chunk.VerticalLocation == game::VerticalLocations::top ? 1 : 0);
        const int r1 = chunk.FirstRow + rows - (chunk.VerticalLocation == game::VerticalLocations::bottom ? 1 : 0);
        const int c0 = chunk.FirstCol + (chunk.HorizontalLocation == game::HorizontalLocations::right ? 1 : 0);
        const int c1 = chunk.FirstCol + cols - (chunk.HorizontalLocation == game::HorizontalLocations::left ? 1 : 0);
        std::set<std::pair<int, int>> seen;
        for (std::size_t k = 0; k < pack.size(); ++k) {
            const auto& e = pack[k];
            EXPECT_TRUE(e.Z >= r0 && e.Z < r1 && e.X >= c0 && e.X < c1)
                << "[" << e.Z << ", " << e.X << "] outside rows " << r0 << ".." << r1 - 1 << ", columns "
                << c0 << ".." << c1 - 1;
            // insert() returns false in `second` when the cell is already in the set, which means
            // the walk has crossed itself.
            EXPECT_TRUE(seen.insert({e.Z, e.X}).second) << "cell [" << e.Z << ", " << e.X << "] repeated";
            if (k > 0) {
                // The pack's order is the order of the walk, so each cell has to be an open
                // neighbour of the one before it.
                EXPECT_TRUE(OpenBetween(maze, pack[k - 1], e)) << "step " << k << " crosses a wall";
            }
            const game::MazeCell* cell = maze.Maze().at(e.Z, e.X);
            // Fatal, because the lines below dereference the coin.
            ASSERT_NE(cell->Coin, nullptr);
            const platform::Transform& t = cell->Coin->GetTransform();
            // The coin must hang under the container given to the spawner, not under its cell or
            // the scene's root.
            EXPECT_EQ(&t.Parent()->Object(), c.container);
            EXPECT_NEAR(t.Position().y, cell->GetTransform().Position().y + 0.5f, 1e-5f);
            EXPECT_NEAR(t.Position().x, cell->GetTransform().Position().x, 1e-5f);
            EXPECT_NEAR(t.EulerAngles().x, 10.0f, 1e-3f);
            EXPECT_NEAR(t.EulerAngles().z, 20.0f, 1e-3f);
        }
    }
}

TEST(CoinPacks, FollowOpenPassagesInsideTheCoinAreaWithoutRepeatsAndAlikeOnEveryRun) {
    struct Case {
        MazeOptionsValues maze;
        int seed, minSize, maxSize;
    };
    // Each row holds the maze values, the seed, and the smallest and largest pack. The rows
    // include fixed sizes (1 and 4), ranges, and mazes that are not square, where mixing up rows
    // and columns would show.
    const Case cases[] = {
        {{10, 10, 0, 3}, 1, 1, 1}, {{10, 10, 0, 3}, 2, 2, 4}, {{10, 10, 2, 3}, 3, 3, 5},
        {{10, 10, 2, 3}, 4, 4, 4}, {{8, 12, 1, 2}, 5, 2, 5}, {{12, 8, 3, 3}, 6, 3, 6},
        {{9, 11, 0, 2}, 7, 2, 3}, {{16, 16, 2, 4}, 8, 5, 8},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("maze " + std::to_string(k.maze.rows) + "x" + std::to_string(k.maze.cols) + ", seed " +
                     std::to_string(k.seed) + ", sizes " + std::to_string(k.minSize) + ".." +
                     std::to_string(k.maxSize));
        CoinLevel first(k.maze, k.seed, k.minSize, k.maxSize);
        ExpectSoundPacks(first, k.minSize, k.maxSize);
        // Built from the same values while the first level still exists, so state shared between
        // the two would show as a difference. The comparison covers the order of the cells too.
        CoinLevel again(k.maze, k.seed, k.minSize, k.maxSize);
        EXPECT_EQ(first.Packs(), again.Packs()) << "the same level gives the same packs";
    }
}

TEST(CoinPacks, APackThatCannotBeFormedTakesTheLongestWalkFoundAndEnds) {
    CoinLevel c({10, 10, 0, 3}, 3, 3, 3, /*slab=*/true);
    // The level asks for packs of exactly 3, but with every step blocked a walk ends on its
    // starting cell. The packs must therefore have size 1, and their coins must still be placed
    // properly.
    ExpectSoundPacks(c, 1, 1);
}

TEST(CoinPacks, TheCoinArea8x8TopRightChunkIsRowsAndColumns5To7) {
    CoinLevel c({8, 8, 0, 2}, 2, 9, 9);
    // With every cell of a 3 x 3 area asked for, the longest walks show the area's bounds.
    std::set<std::pair<int, int>> cells;
    // Index 2 is the pack of chunk 3, because chunk 0 has none.
    for (const auto& e : c.Packs()[2]) cells.insert({e.Z, e.X});
    for (const auto& [z, x] : cells) {
        EXPECT_TRUE(z >= 5 && z <= 7 && x >= 5 && x <= 7) << z << ", " << x;
    }
}

// A player with a wallet and its counter, a coin in front of it and an effects pool of two.
struct PickUpScene {
    PickUpScene() {
        // The stored values outlive a scene, so they are cleared first to keep one test's wallet
        // out of the next.
        platform::Prefs::ClearMemory();
        scene.SetService(std::make_shared<platform::EventLog>(scene));
        SceneObject& label = scene.CreateObject("Counter");
        text = &label.AddComponent<platform::Text>();
        ui = &label.AddComponent<game::CoinsUI>();
        FieldSetter().Ref("_counter", &label).ApplyTo(*ui);

        player = &scene.CreateObject("Player");
        player->SetTag("Player");
        player->AddComponent<platform::SphereCollider>().isTrigger = true;
        wallet = &player->AddComponent<game::CoinsHandler>();
        FieldSetter().Ref("_UI", &label).ApplyTo(*wallet);

        pool = &scene.CreateObject("Pool");
        // Inactive children of the pool are the idle effects. With two of them a test can tell
        // that only the first is taken.
        for (int i = 0; i < 2; ++i) {
            SceneObject& e = scene.CreateObject("Effect", &pool->GetTransform());
            e.SetActive(false);
            effects.push_back(&e);
        }
        coin = &scene.CreateObject("Coin");
        // The coin lies 3 units from the player's start, so the pick-up happens when a test walks
        // someone onto it.
        coin->GetTransform().SetPosition(Vec3(3.0f, 0.5f, 0.0f));
        coin->AddComponent<platform::SphereCollider>().isTrigger = true;
        auto& c = coin->AddComponent<game::Coin>();
        FieldSetter().String("_playerTag", "Player").ApplyTo(c);
        c.EffectsPool(&pool->GetTransform());
    }

    // Seeds the run (0 normal, > 0 test launch) with `stored` coins in the store, and starts.
    void Start(int seed, int stored) {
        // The wallet and the seed have to be set before the first frame, when the wallet reads its
        // stored amount and shows it. The seed is static and keeps its value between scenes, so
        // each start sets it again.
        platform::Prefs::SetInt(game::SavePrefs::CoinsPrefsName(), stored);
        game::SavePrefs::SeedNumber = seed;
        game::SavePrefs::SetLevelSeed();
        scene.Frame(kStep);
    }
    void WalkOntoCoin(SceneObject& who) {
        // Places the walker right on the coin and runs a single step, so the pick-up must be
        // complete after one frame.
        who.GetTransform().SetPosition(Vec3(3.0f, 0.5f, 0.0f));
        scene.Frame(kStep);
    }
    // The default of -1 tells a value that was never stored from a stored 0.
    int Stored() const { return platform::Prefs::GetInt(game::SavePrefs::CoinsPrefsName(), -1); }

    platform::Scene scene;
    platform::Text* text = nullptr;
    game::CoinsUI* ui = nullptr;
    SceneObject* player = nullptr;
    game::CoinsHandler* wallet = nullptr;
    SceneObject* pool = nullptr;
    std::vector<SceneObject*> effects;
    SceneObject* coin = nullptr;
};

TEST(CoinPickUp, TheWalletShowsAndStoresEachCoinAtOnceExceptInATestLaunch) {
    struct Case {
        const char* name;
        int seed;
        int storedAfter;
    };
    // Both launches begin with 41 stored and end with 42 in the wallet and on the counter. Only
    // the normal one writes 42 back; the test launch leaves 41 in the store.
    for (const Case& k : {Case{"normal launch", 0, 42}, Case{"test launch", 5, 41}}) {
        SCOPED_TRACE(k.name);
        PickUpScene p;
        p.Start(k.seed, 41);
        EXPECT_EQ(p.text->text, "41") << "the stored wallet is shown at start";
        p.WalkOntoCoin(*p.player);
        EXPECT_EQ(p.wallet->CoinsAmount(), 42);
        // This amount counts from zero in each run, while CoinsAmount goes on from the stored 41.
        EXPECT_EQ(p.wallet->TempCoinsAmount(), 1);
        EXPECT_EQ(p.text->text, "42");
        EXPECT_EQ(p.Stored(), k.storedAfter);
        EXPECT_FALSE(p.coin->ActiveSelf());
        EXPECT_TRUE(p.effects[0]->ActiveSelf()) << "the first idle effect plays";
        EXPECT_FALSE(p.effects[1]->ActiveSelf());
        EXPECT_EQ(p.effects[0]->GetTransform().Position(), Vec3(3.0f, 0.5f, 0.0f));
        const auto& events = p.scene.FindService<platform::EventLog>()->Events();
        // Fatal, because back() on an empty list is undefined.
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().kind, "coin");
    }
}

TEST(CoinPickUp, APlayerTaggedColliderWithoutAWalletTakesNothing) {
    PickUpScene p;
    p.Start(0, 0);
    // The hand carries the player's tag but no wallet of its own. The wallet sits on its parent,
    // and the coin must not look for it there.
    SceneObject& child = p.scene.CreateObject("Hand", &p.player->GetTransform());
    child.SetTag("Player");
    child.AddComponent<platform::SphereCollider>().isTrigger = true;
    // The player's own collider is taken far from the coin, so only the hand can touch it. This
    // comes before the hand is placed, since moving the parent afterwards would carry the child
    // along.
    p.player->GetTransform().SetPosition(Vec3(-10.0f, 0.0f, 0.0f));
    p.WalkOntoCoin(child);
    EXPECT_TRUE(p.coin->ActiveSelf());
    EXPECT_EQ(p.wallet->CoinsAmount(), 0);
}

TEST(CoinPickUp, WithEveryEffectBusyTheCoinStillCountsAndGoes) {
    PickUpScene p;
    // With both effects already active there is no idle one left to play, yet the amount must
    // still go from 7 to 8, in the wallet and in the store.
    for (SceneObject* e : p.effects) e->SetActive(true);
    p.Start(0, 7);
    p.WalkOntoCoin(*p.player);
    EXPECT_EQ(p.wallet->CoinsAmount(), 8);
    EXPECT_EQ(p.Stored(), 8);
    EXPECT_FALSE(p.coin->ActiveSelf());
}

}  // namespace
