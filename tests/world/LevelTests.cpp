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
#include "platform/store/Prefs.h"

namespace {

// Returns the raw text, because LoadText takes text and does the parsing itself. A file that can't
// be opened gives an empty string.
std::string ShippedLevel() {
    std::ifstream in(std::string(HS_SOURCE_DIR) + "/data/level.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The faults live beside the scene so that a test can still print them after the constructor has
// returned with loaded false.
struct ShippedLevelScene {
    platform::ComponentRegistry registry;
    platform::Scene scene;
    platform::Faults faults;
    bool loaded = false;

    explicit ShippedLevelScene(platform::LoadOptions options = {}) {
        // Must come before the load and the first frame: the test below expects no stored
        // CurrentLevel and therefore level 1.
        platform::Prefs::ClearMemory();
        game::RegisterGame(registry);
        platform::SceneLoader loader(registry);
        loaded = loader.LoadText(ShippedLevel(), "level.json", scene, options, faults);
        // The first frame is run only on a loaded scene, so tests must assert loaded before they
        // read a dump.
        if (loaded) scene.Frame(0.02f);
    }
};

TEST(ShippedLevel, BuildsTheMazeAndReportsEverySection) {
    ShippedLevelScene level;
    ASSERT_TRUE(level.loaded) << level.faults.Format();
    const nlohmann::json dump = game::BuildLevelDump(level.scene);

    EXPECT_EQ(dump["level"], 1) << "a first normal launch plays level 1";
    EXPECT_EQ(dump["testLaunch"], false);
    EXPECT_TRUE(dump["store"]["CurrentLevel"].is_null());
    EXPECT_EQ(dump["maze"]["rows"], 10);
    EXPECT_EQ(dump["maze"]["cols"], 10);
    // Asserted rather than expected, as the next lines index into the array.
    ASSERT_EQ(dump["walls"].size(), 10u);
    EXPECT_EQ(dump["walls"][0][0]["edge"]["left"], true);
    EXPECT_EQ(dump["walls"][0][0]["left"], true);
    ASSERT_EQ(dump["chunks"].size(), 4u);
    EXPECT_EQ(dump["chunks"][3]["vertical"], "top");
    EXPECT_EQ(dump["chunks"][3]["horizontal"], "right");
    // Cells run from 0 to 9 on each axis, so the top right block starting at 7 covers 7, 8 and 9.
    EXPECT_EQ(dump["chunks"][3]["spawnPositions"][0][0], nlohmann::json::array({7.0, 7.0}));
    // The arrangement and the polygon count are checked only against lower bounds, so the test
    // doesn't fix one particular layout.
    EXPECT_GE(dump["pillars"]["arrangement"].get<int>(), 0);
    EXPECT_FALSE(dump["pillars"]["heights"].empty());
    EXPECT_GT(dump["navmesh"]["polygons"].get<int>(), 0);
    EXPECT_EQ(dump["player"]["position"], nlohmann::json::array({0.0, 0.0, 0.0}));
    EXPECT_TRUE(dump.contains("camera"));
}

TEST(ShippedLevel, SameSeedBuildsTheSameLevel) {
    platform::LoadOptions options;
    // The override replaces the seed field at load, leaving the file untouched. Seed 5 is then
    // reported as level 5 and as a test launch.
    options.overrides.push_back({"", "MazeOptionsLoader", "_seedNumber", "5"});
    ShippedLevelScene first(options);
    // Built from the same options after the first level has run its frame, so state left over from
    // that build would show up as a difference in walls or pillars.
    ShippedLevelScene second(options);
    ASSERT_TRUE(first.loaded && second.loaded) << first.faults.Format();
    const nlohmann::json a = game::BuildLevelDump(first.scene);
    const nlohmann::json b = game::BuildLevelDump(second.scene);
    EXPECT_EQ(a["level"], 5);
    EXPECT_EQ(a["testLaunch"], true);
    EXPECT_EQ(a["walls"], b["walls"]);
    EXPECT_EQ(a["pillars"], b["pillars"]);
}

}  // namespace
