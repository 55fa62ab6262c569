// The scene file's level bands: each level gets its band's values in the settings loaders,
// whatever the loaders' order, and a table that breaks a field's rules is refused at load.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Scene.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/Faults.h"
#include "platform/data/SceneLoader.h"
#include "platform/store/Prefs.h"
#include "settings/AIOptions.h"
#include "settings/AIOptionsLoader.h"
#include "settings/MazeOptions.h"
#include "settings/RegisterSettings.h"
#include "settings/SavePrefs.h"

namespace {

// The AI loader comes before the maze loader, which decides the level, as in the shipped level.
std::string Level(int seedSetting, const std::string& bands) {
    // The values written here are what a level keeps when no band names the field. A positive seed
    // setting plays that level, 0 plays the stored one and a negative one starts again at level 1.
    // With empty bands the levelBands key is left out altogether, not written as an empty list.
    return R"({"objects": [{"id": "settings", "components": [
        {"type": "AIOptionsLoader", "_enemyChaseSpeed": 1.0, "_rangeOfView": 4},
        {"type": "BookOptionsLoader"},
        {"type": "MazeOptionsLoader", "_mazeHeight": 10, "_mazeWidth": 10, "_radiusOfSpawnArea": 3,
         "_minCoinsInPack": 1, "_maxCoinsInPack": 3, "_seedNumber": )" +
           std::to_string(seedSetting) + R"(},
        {"type": "PlayerOptionsLoader"}]}])" + (bands.empty() ? "" : R"(, "levelBands": )" + bands) + "}";
}

// Levels 3 and 4 fall in no band, and the last band has no lastLevel, so it goes on without end. A
// band names only the fields it changes: the middle one sets the range of view but leaves the
// chase speed at the file's 1.0.
const std::string kBands = R"([
    {"firstLevel": 1, "lastLevel": 2, "set": {"AIOptionsLoader": {"_enemyChaseSpeed": 0.7}}},
    {"firstLevel": 5, "lastLevel": 9, "set": {"MazeOptionsLoader": {"_mazeHeight": 14, "_mazeWidth": 12},
                                              "AIOptionsLoader": {"_rangeOfView": 6}}},
    {"firstLevel": 10, "set": {"MazeOptionsLoader": {"_mazeHeight": 16, "_mazeWidth": 16, "_maxCoinsInPack": 5},
                               "AIOptionsLoader": {"_enemyChaseSpeed": 1.4, "_rangeOfView": 7}}}])";

// The records are held as copies because the scene they come from ends with Load.
struct Loaded {
    bool ok;
    std::string faults;
    game::MazeOptions maze;  // the scene's records after its creation hooks
    game::AIOptions ai;
};

// The registry, loader and scene are new for each call, so no record passes from one case to the
// next. Prefs and SavePrefs are static and do carry over, which is why callers clear Prefs first.
// Level lists all four loaders, so the check for a missing loader plays no part here.
Loaded Load(const std::string& text, const std::vector<platform::FieldOverride>& overrides = {}) {
    platform::ComponentRegistry registry;
    game::RegisterSettings(registry);
    platform::SceneLoader loader(registry);
    platform::Scene scene;
    platform::Faults faults;
    platform::LoadOptions options;
    options.overrides = overrides;
    const bool ok = loader.LoadText(text, "level.json", scene, options, faults);
    // A zero-length frame lets the components run without moving time on. A refused level is not
    // stepped.
    if (ok) scene.Frame(0.0f);
    // After a refusal the two records say nothing about the level, so callers check ok before they
    // read them.
    return {ok, faults.Format(), scene.Service<game::MazeOptions>(), scene.Service<game::AIOptions>()};
}

TEST(LevelBands, EachLevelGetsItsBandsValuesAndLevelsOutsideKeepTheFile) {
    struct Case {
        const char* name;
        int seedSetting;
        int stored;  // "CurrentLevel", 0: none
        // The values expected once the band has been applied over the file's 10, 10, 3, 1.0 and 4.
        int height, width, maxCoins;
        float chase, range;
    };
    // The cases stand on both ends of a band, in the gap and beyond the last first level. Stored
    // level 7 lies in 5 to 9, so it gets a 14 x 12 maze and range 6 but keeps chase speed 1.0.
    // Stored level 40 would fall in the open band, but a reset plays level 1 and so gets 0.7.
    const Case cases[] = {
        {"first band, first level", 1, 0, 10, 10, 3, 0.7f, 4.0f},
        {"first band, last level", 2, 0, 10, 10, 3, 0.7f, 4.0f},
        {"between bands", 3, 0, 10, 10, 3, 1.0f, 4.0f},
        {"middle band", 5, 0, 14, 12, 3, 1.0f, 6.0f},
        {"middle band's end", 9, 0, 14, 12, 3, 1.0f, 6.0f},
        {"open last band", 10, 0, 16, 16, 5, 1.4f, 7.0f},
        {"far into the last band", 1000, 0, 16, 16, 5, 1.4f, 7.0f},
        {"a normal launch takes the stored level's band", 0, 7, 14, 12, 3, 1.0f, 6.0f},
        {"a reset launch plays level 1's band", -1, 40, 10, 10, 3, 0.7f, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A reset launch writes to Prefs, so without this a case could pick up the level left by
        // the one before.
        platform::Prefs::ClearMemory();
        // With 0 the key stays absent, which is a different state from a stored 0.
        if (c.stored) platform::Prefs::SetInt("CurrentLevel", c.stored);
        const Loaded loaded = Load(Level(c.seedSetting, kBands));
        ASSERT_TRUE(loaded.ok) << loaded.faults;
        EXPECT_EQ(loaded.maze.MazeHeight, c.height);
        EXPECT_EQ(loaded.maze.MazeWidth, c.width);
        EXPECT_EQ(loaded.maze.MaxCoinsInPack, c.maxCoins);
        EXPECT_FLOAT_EQ(loaded.ai.EnemyChaseSpeed, c.chase);
        // The loader's _rangeOfView lands in the Calm set of the record.
        EXPECT_FLOAT_EQ(loaded.ai.Calm.RangeOfView, c.range);
    }
}

TEST(LevelBands, TheLoaderShowsTheValuesInForceAndAnOverrideWinsOverTheBand) {
    platform::Prefs::ClearMemory();
    platform::ComponentRegistry registry;
    game::RegisterSettings(registry);
    platform::SceneLoader loader(registry);
    platform::Scene scene;
    platform::Faults faults;
    platform::LoadOptions options;
    // Level 12 falls in the open band, which sets the range to 7 and the chase speed to 1.4. The
    // override must turn the range into 9 and leave the speed alone, since it replaces one field
    // and not the whole band.
    options.overrides.push_back({"", "AIOptionsLoader", "_rangeOfView", "9"});
    ASSERT_TRUE(loader.LoadText(Level(12, kBands), "level.json", scene, options, faults)) << faults.Format();
    scene.Frame(0.0f);
    EXPECT_FLOAT_EQ(scene.Service<game::AIOptions>().Calm.RangeOfView, 9.0f);
    EXPECT_FLOAT_EQ(scene.Service<game::AIOptions>().EnemyChaseSpeed, 1.4f);
    // What the tuning panel reads: the loader's own fields, band values included.
    auto* ai = scene.FindComponent<game::AIOptionsLoader>();
    ASSERT_NE(ai, nullptr);
    // Picks one float by its field name and passes over all other fields. The start value of 0
    // makes the check below fail if that name is never declared.
    struct Read : platform::FieldVisitor {
        float chase = 0.0f;
        void Visit(const platform::FieldInfo& i, float& v) override {
            if (std::string(i.name) == "_enemyChaseSpeed") chase = v;
        }
        void Visit(const platform::FieldInfo&, bool&) override {}
        void Visit(const platform::FieldInfo&, int&) override {}
        void Visit(const platform::FieldInfo&, std::string&) override {}
        void Visit(const platform::FieldInfo&, platform::Vec2&) override {}
        void Visit(const platform::FieldInfo&, platform::Vec3&) override {}
        void Visit(const platform::FieldInfo&, platform::Vec4&) override {}
        void Visit(const platform::FieldInfo&, std::vector<float>&) override {}
        void Visit(const platform::FieldInfo&, std::vector<platform::Vec3>&) override {}
        void Visit(const platform::FieldInfo&, platform::LayerMask&) override {}
        void Visit(const platform::FieldInfo&, platform::RefBase&) override {}
        void Visit(const platform::FieldInfo&, platform::RefListBase&) override {}
        void Visit(const platform::FieldInfo&, platform::AssetRefBase&) override {}
        void VisitEnum(const platform::FieldInfo&, int&) override {}
    } read;
    // DeclareFields hands the visitor the loader's own fields, so this reads what the loader holds
    // and not the record it gave to the scene.
    ai->DeclareFields(read);
    EXPECT_FLOAT_EQ(read.chase, 1.4f);
}

TEST(LevelBands, ATableThatBreaksAFieldsRulesIsRefusedAtTheBand) {
    struct Case {
        const char* name;
        std::string bands;
        // Some cases look for the path, which shows where the fault was placed, and others for the
        // wording, which shows which rule refused it.
        std::string expectedInFaults;  // a JSON path and a word of what was expected
    };
    // Most cases break one rule within a field or a band. The overlap case shares just level 5
    // between its two bands. In the last case both numbers come from the band, a spawn block of 6
    // in a maze 4 wide, and the fault has to point into the band and not at the loader's entry in
    // the file.
    const Case cases[] = {
        {"maze size beyond its tuning range",
         R"([{"firstLevel": 1, "set": {"MazeOptionsLoader": {"_mazeHeight": 30}}}])",
         "/levelBands/0/set/MazeOptionsLoader/_mazeHeight"},
        {"ghost speed beyond its tuning range",
         R"([{"firstLevel": 1, "lastLevel": 3, "set": {"AIOptionsLoader": {"_enemyChaseSpeed": 9}}}])",
         "0.1 ... 4"},
        {"a whole-number field given a fraction",
         R"([{"firstLevel": 1, "set": {"MazeOptionsLoader": {"_mazeWidth": 11.5}}}])", "a whole number"},
        {"a field the type does not have",
         R"([{"firstLevel": 1, "set": {"MazeOptionsLoader": {"_mazeDepth": 11}}}])",
         "a switch, number or choice field of MazeOptionsLoader"},
        {"an unknown component type",
         R"([{"firstLevel": 1, "set": {"MazeOptionLoader": {"_mazeWidth": 11}}}])", "a registered component type"},
        {"overlapping bands",
         R"([{"firstLevel": 1, "lastLevel": 5, "set": {}}, {"firstLevel": 5, "set": {}}])",
         "/levelBands/1/firstLevel"},
        {"an open band before the last",
         R"([{"firstLevel": 1, "set": {}}, {"firstLevel": 5, "set": {}}])", "/levelBands/0/lastLevel"},
        {"a last level before the first",
         R"([{"firstLevel": 4, "lastLevel": 3, "set": {}}])", "/levelBands/0/lastLevel"},
        {"level 0", R"([{"firstLevel": 0, "set": {}}])", "a whole level number of 1 or more"},
        {"a rule across fields broken only by the band (spawn block wider than the maze)",
         R"([{"firstLevel": 1, "set": {"MazeOptionsLoader": {"_mazeWidth": 4, "_radiusOfSpawnArea": 6}}}])",
         "/levelBands/0/set/MazeOptionsLoader/_radiusOfSpawnArea"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Prefs::ClearMemory();
        // Level 1 is played throughout, yet a fault in a band that doesn't cover it, such as the
        // one from 4 to 3, still refuses the load. The whole table is checked, not just the band
        // in use.
        const Loaded loaded = Load(Level(1, c.bands));
        EXPECT_FALSE(loaded.ok);
        EXPECT_NE(loaded.faults.find(c.expectedInFaults), std::string::npos) << loaded.faults;
    }
}

}  // namespace
