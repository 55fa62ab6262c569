// A level without a settings loader is refused only while that record was never loaded.
// This runs in its own executable: the "loaded once" marks are process-wide.
#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/Faults.h"
#include "platform/data/SceneLoader.h"
#include "platform/store/Prefs.h"
#include "settings/MazeOptions.h"
#include "settings/MazeOptionsLoader.h"
#include "settings/RegisterSettings.h"

namespace {

// Checks when a level may leave out its maze loader and how limits that span several fields are
// refused. Level writes the scene text, with the maze loader optional, and LoadText turns it into
// a scene or into faults. The first test needs the process-wide HasLoaded mark still unset, so it
// has to run before the second, whose successful loads set it. The height counts only when the
// maze loader is included.
std::string Level(bool withMazeLoader, int height) {
    std::string maze = withMazeLoader
        ? R"(, {"type": "MazeOptionsLoader", "_mazeHeight": )" + std::to_string(height) +
              R"(, "_mazeWidth": 6, "_additionalWallsToDestroy": 1, "_radiusOfSpawnArea": 2,
                 "_minCoinsInPack": 1, "_maxCoinsInPack": 3, "_seedNumber": 4})"
        : "";
    return R"({"objects": [{"id": "settings", "components": [
        {"type": "AIOptionsLoader"}, {"type": "BookOptionsLoader"},
        {"type": "PlayerOptionsLoader"})" + maze + "]}]}";
}

TEST(SettingsRegistration, MissingLoaderIsRefusedUntilItsRecordWasLoadedOnce) {
    platform::Prefs::ClearMemory();
    platform::ComponentRegistry registry;
    game::RegisterSettings(registry);
    platform::SceneLoader loader(registry);
    // The rest of the test means nothing once the mark is set, so it stops here in that case.
    ASSERT_FALSE(game::MazeOptionsLoader::HasLoaded());

    {
        platform::Scene scene;
        platform::Faults faults;
        EXPECT_FALSE(loader.LoadText(Level(false, 0), "first.json", scene, {}, faults));
        EXPECT_NE(faults.Format().find("MazeOptionsLoader"), std::string::npos) << faults.Format();
        // A refused level must leave nothing behind in the scene.
        EXPECT_TRUE(scene.RootObjects().empty());
    }
    {
        platform::Scene scene;
        platform::Faults faults;
        ASSERT_TRUE(loader.LoadText(Level(true, 7), "second.json", scene, {}, faults))
            << faults.Format();
        EXPECT_EQ(scene.Service<game::MazeOptions>().MazeHeight, 7);

        // The next level, loaded by a reload of the same scene, leaves the maze loader out: it
        // loads and keeps the previous values.
        bool reloaded = false;
        // The reloader gets the same scene back and reports through the captured flag, since it
        // has no result of its own to return.
        scene.SetReloader([&](platform::Scene& s) {
            reloaded = loader.LoadText(Level(false, 0), "third.json", s, {}, faults);
        });
        // The reload happens within this call, so the flag can be read on the next line.
        scene.ReloadNow();
        EXPECT_TRUE(reloaded) << faults.Format();
        // The 0 given to Level for this load is never written to the text, so 7 can only be the
        // value kept from the load before.
        EXPECT_EQ(scene.Service<game::MazeOptions>().MazeHeight, 7);
        EXPECT_EQ(scene.Service<game::MazeOptions>().MaxCoinsInPack, 3);
    }
}

TEST(SettingsRegistration, LayoutLimitsAcrossFieldsAreRefusedWithTheFieldNamed) {
    platform::ComponentRegistry registry;
    game::RegisterSettings(registry);
    platform::SceneLoader loader(registry);
    struct Case {
        const char* overrideText;
        const char* field;  // empty: the level loads
    };
    // Each override changes one field of an 8 x 6 maze with spawn radius 2 and packs of 1 to 3
    // coins. The cases come in pairs around a limit: a radius of 6 equals the width and loads, 7
    // does not; a minimum of 3 equals the maximum and loads, 4 does not.
    const Case cases[] = {
        {"MazeOptionsLoader._radiusOfSpawnArea=1", "_radiusOfSpawnArea"},
        {"MazeOptionsLoader._radiusOfSpawnArea=7", "_radiusOfSpawnArea"},  // wider than 6 columns
        {"MazeOptionsLoader._radiusOfSpawnArea=6", ""},
        {"MazeOptionsLoader._minCoinsInPack=4", "_minCoinsInPack"},
        {"MazeOptionsLoader._minCoinsInPack=3", ""},
        // The coin area of an 8 x 6 maze's chunk: (4 - 1) x (3 - 1) cells.
        {"MazeOptionsLoader._maxCoinsInPack=7", "_maxCoinsInPack"},
        {"MazeOptionsLoader._maxCoinsInPack=6", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overrideText);
        std::string error;
        auto o = platform::SceneLoader::ParseOverride(c.overrideText, error);
        ASSERT_TRUE(o) << error;
        platform::LoadOptions options;
        options.overrides.push_back(*o);
        platform::Scene scene;
        platform::Faults faults;
        const bool loaded = loader.LoadText(Level(true, 8), "limits.json", scene, options, faults);
        if (*c.field == '\0') {
            EXPECT_TRUE(loaded) << faults.Format();
        } else {
            EXPECT_FALSE(loaded);
            // One broken limit gives one fault, even though the rule involves two fields.
            EXPECT_EQ(faults.Count(), 1u) << faults.Format();
            EXPECT_NE(faults.Format().find(c.field), std::string::npos) << faults.Format();
            EXPECT_TRUE(scene.RootObjects().empty());
        }
    }
}

}  // namespace
