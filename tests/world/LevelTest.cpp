// The shipped level loads, builds its maze on the first frame and reports itself in the dump.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/Dump.h"
#include "app/RegisterGame.h"
#include "platform/core/Scene.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/Faults.h"
#include "platform/data/SceneLoader.h"
#include "platform/input/Pointer.h"
#include "platform/store/Prefs.h"

namespace {

// Reads the whole file into one string and leaves parsing to the loader. The stream isn't checked,
// so a file that can't be opened gives an empty string here.
std::string ShippedLevel() {
    std::ifstream in(std::string(HS_SOURCE_DIR) + "/data/level.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Members are destroyed in reverse order, so the scene goes before the registry that was used to
// fill it.
struct ShippedLevelScene {
    platform::ComponentRegistry registry;
    platform::Scene scene;
    platform::Faults faults;
    bool loaded = false;

    explicit ShippedLevelScene(platform::LoadOptions options = {}) {
        // The store is cleared before loading, so progress saved by an earlier test in the same
        // process can't change which level this one plays.
        platform::Prefs::ClearMemory();
        game::RegisterGame(registry);
        platform::SceneLoader loader(registry);
        loaded = loader.LoadText(ShippedLevel(), "level.json", scene, options, faults);
        // A failed load runs no frame; the caller checks loaded and prints the faults.
        if (loaded) scene.Frame(0.02f);
    }
};

TEST(ShippedLevel, BuildsTheMazeAndReportsEverySection) {
    ShippedLevelScene level;
    ASSERT_TRUE(level.loaded) << level.faults.Format();
    const nlohmann::json dump = game::BuildLevelDump(level.registry, level.scene);

    EXPECT_EQ(dump["level"], 1) << "a first normal launch plays level 1";
    EXPECT_EQ(dump["testLaunch"], false);
    EXPECT_TRUE(dump["store"]["CurrentLevel"].is_null());
    EXPECT_EQ(dump["maze"]["rows"], 9);  // the first levels' band
    EXPECT_EQ(dump["maze"]["cols"], 9);
    // The size is asserted before indexing because the dump is const, and operator[] on a const
    // json must not be given an index past the end.
    ASSERT_EQ(dump["walls"].size(), 9u);
    EXPECT_EQ(dump["walls"][0][0]["edge"]["left"], true);
    EXPECT_EQ(dump["walls"][0][0]["left"], true);
    ASSERT_EQ(dump["chunks"].size(), 4u);
    EXPECT_EQ(dump["chunks"][3]["vertical"], "top");
    EXPECT_EQ(dump["chunks"][3]["horizontal"], "right");
    // With 9 cells per axis, numbered 0 to 8, a block starting at 6 covers 6, 7 and 8 and so ends
    // at the far corner.
    EXPECT_EQ(dump["chunks"][3]["spawnPositions"][0][0], nlohmann::json::array({6.0, 6.0}));
    EXPECT_GE(dump["pillars"]["arrangement"].get<int>(), 0);
    EXPECT_FALSE(dump["pillars"]["heights"].empty());
    EXPECT_GT(dump["navmesh"]["polygons"].get<int>(), 0);
    EXPECT_EQ(dump["player"]["position"], nlohmann::json::array({0.0, 0.0, 0.0}));
    EXPECT_TRUE(dump.contains("camera"));
}

TEST(ShippedLevel, SameSeedBuildsTheSameLevel) {
    platform::LoadOptions options;
    options.overrides.push_back({"", "MazeOptionsLoader", "_seedNumber", "5"});
    ShippedLevelScene first(options);
    // Each constructor has already run its first frame when it returns, so the second level is
    // built after the first made its draws. Equal dumps then show that the seed decides the
    // layout.
    ShippedLevelScene second(options);
    ASSERT_TRUE(first.loaded && second.loaded) << first.faults.Format();
    const nlohmann::json a = game::BuildLevelDump(first.registry, first.scene);
    const nlohmann::json b = game::BuildLevelDump(second.registry, second.scene);
    EXPECT_EQ(a["level"], 5);
    EXPECT_EQ(a["testLaunch"], true);
    EXPECT_EQ(a["walls"], b["walls"]);
    EXPECT_EQ(a["pillars"], b["pillars"]);
}

// A player dragging into the maze's outer walls is stopped by them: he never leaves cell [0, 0]
// through its left or down side, whatever the drag's length.
TEST(ShippedLevel, OuterWallsStopThePlayerWhereTheDragPointsOut) {
    struct Case {
        const char* name;
        platform::Vec2 drag;  // screen pixels from the press point, y up
    };
    const Case cases[] = {{"left", {-150, 0}}, {"down", {0, -150}}, {"down-left", {-120, -120}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new level for each case puts the player back on the start cell with no pointer held.
        ShippedLevelScene level;
        ASSERT_TRUE(level.loaded) << level.faults.Format();
        auto& pointer = level.scene.Service<platform::Pointer>();
        const platform::Vec2 press{270, 480};
        pointer.FeedDown(press);
        // This frame lets the press take effect at its own position before the pointer moves. No
        // release is fed, so the drag stays held through the loop below.
        level.scene.Frame(1.0f / 60);
        pointer.FeedMove(press + c.drag);
        for (int frame = 0; frame < 240; ++frame) level.scene.Frame(1.0f / 60);  // 4 s of walking

        // Copied by value, since the dump it is taken from is a temporary that ends with this
        // statement.
        const nlohmann::json player = game::BuildLevelDump(level.registry, level.scene)["player"];
        // Without this check a player who never moved would stay at 0 and pass all the position
        // limits below.
        EXPECT_TRUE(player["moving"].get<bool>()) << "the drag is outside the dead zone";
        // The outer walls stand at -0.5 with a thickness of 0.1; the body has a radius of 0.25.
        EXPECT_GT(player["position"][0].get<float>(), -0.3f);
        // The wall's inner face is at -0.5 + 0.05 = -0.45, so the body's centre should stop near
        // -0.45 + 0.25 = -0.2; the limit leaves 0.1 of slack.
        EXPECT_GT(player["position"][2].get<float>(), -0.3f);
        // The upper limits keep him within half a unit of the centre of cell [0, 0], so sliding
        // along a wall into the next cell fails too.
        EXPECT_LT(player["position"][0].get<float>(), 0.5f);
        EXPECT_LT(player["position"][2].get<float>(), 0.5f);
    }
}

}  // namespace
