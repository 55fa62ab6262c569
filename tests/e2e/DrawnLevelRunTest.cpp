// The shipped level drawn in a real window as a player sees it: on level 8 a pillar stands
// between the camera and the player at the start and is drawn see-through, and the sun's
// shadows are drawn unless turned off.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/GameProcess.h"
#include "platform/store/Store.h"
#include "store/TempDir.h"

using nlohmann::json;
using testutil::TempDir;

TEST(DrawnLevelRun, APillarBeforeThePlayerIsSeeThroughAndShadowsFollowTheSetting) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (DISPLAY unset); run under xvfb-run";
    struct Case {
        const char* name;
        std::vector<std::string> extra;
        int storedShadows;  // the player's "Shadows" setting; -1: never set
        int shadowPasses;
    };
    const Case cases[] = {
        {"shadows on by default", {}, -1, 1},
        {"shadows off for the run", {"--set", "DirectionalLight.shadows=false"}, -1, 0},
        {"shadows off in the player's settings", {}, 0, 0},
        {"shadows on in the player's settings", {}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (c.storedShadows >= 0) {
            auto opened = platform::Store::Open(dir / "s.db");
            ASSERT_TRUE(opened.store) << opened.message;
            ASSERT_TRUE(opened.store->SetInt("Shadows", c.storedShadows));
        }
        std::vector<std::string> args = {"--frames", "30", "--dt", "0.02", "--seed", "8", "--store", dir / "s.db",
                                         "--dump", dir / "dump.json"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        e2e::RunResult run = e2e::RunGame(dir, args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        json dump = e2e::ReadJson(dir / "dump.json");
        ASSERT_TRUE(dump.contains("drawn")) << dump.dump().substr(0, 200);
        EXPECT_GE(dump["drawn"]["seeThrough"].get<int>(), 1);
        EXPECT_EQ(dump["drawn"]["shadowPasses"], c.shadowPasses);
    }
}
