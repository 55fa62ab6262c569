// Whole runs of the chase: the ghosts' section of the dump, and the same run twice giving the
// same event log.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "GameProcess.h"

namespace {

using nlohmann::json;
using testutil::TempDir;

// A tap to start, then the finger drags up, right, down and left for a few seconds each.
const char* kScript = R"([
  {"t": 0.3, "type": "down", "x": 270, "y": 480},
  {"t": 0.35, "type": "up"},
  {"t": 1.2, "type": "down", "x": 270, "y": 480},
  {"t": 1.3, "type": "move", "x": 270, "y": 620},
  {"t": 5.0, "type": "move", "x": 410, "y": 480},
  {"t": 9.0, "type": "move", "x": 270, "y": 340},
  {"t": 13.0, "type": "move", "x": 130, "y": 480},
  {"t": 17.0, "type": "up"}
])";

// The frames cover 500 x 0.05 = 25 s of game time, so the script, whose last event is at 17 s,
// plays out with 8 s to spare. Each name gets its own store, so the second run can't start from
// progress the first one saved.
json Play(const TempDir& dir, const std::string& name) {
    const std::vector<std::string> args = {
        "--headless", "--seed", "4", "--dt", "0.05", "--frames", "500", "--input", "script.json",
        "--store", dir / (name + ".db"), "--dump", name + ".json"};
    e2e::RunResult run = e2e::RunGame(dir, args, name + ".out", name + ".err");
    // An ASSERT can't be used in a function that returns a value, so a failed run still goes on to
    // the read, and the caller checks what came back.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return e2e::ReadJson(dir / (name + ".json"));
}

TEST(ChaseRun, TheSamePointerScriptGivesTheSameEventLogAndGhostsTwice) {
    TempDir dir;
    std::ofstream(dir / "script.json") << kScript;
    const json first = Play(dir, "a");
    const json second = Play(dir, "b");
    // Indexing a const json by an absent key is undefined, so the keys are checked before they are
    // read.
    ASSERT_TRUE(first.is_object() && first.contains("events") && first.contains("ghosts"));
    // Arrays compare element by element, so the order of events and every logged number must match
    // exactly.
    EXPECT_EQ(first["events"], second["events"]);
    EXPECT_EQ(first["ghosts"], second["ghosts"]);

    // A set, because a ghost logs a stage more than once when it changes state; three entries mean
    // three different ghosts.
    std::set<std::string> staged;
    for (const json& e : first["events"])
        if (e["kind"] == "stage") staged.insert(e["ghost"].get<std::string>());
    EXPECT_EQ(staged.size(), 3u) << "every ghost entered idle at least";

    const std::set<std::string> stages = {"None", "idle", "patrol", "curious", "search", "chase"};
    const std::set<std::string> fows = {"calm", "attention", "alarm"};
    const std::set<std::string> movements = {"Walk", "Search", "Chase", "Escape"};
    // Without this an empty list would skip the loop and pass.
    ASSERT_EQ(first["ghosts"].size(), 3u);
    for (const json& g : first["ghosts"]) {
        SCOPED_TRACE(g.dump());
        EXPECT_EQ(stages.count(g["state"].get<std::string>()), 1u);
        EXPECT_EQ(fows.count(g["fow"].get<std::string>()), 1u);
        EXPECT_EQ(movements.count(g["movement"].get<std::string>()), 1u);
        EXPECT_EQ(g["lastPlayerPosition"].size(), 3u);
        EXPECT_TRUE(g["seesPlayer"].is_boolean() && g["hasPath"].is_boolean() &&
                    g["sensing"].is_boolean());
        // This holds for this seed and drag path; changing either may lead the player to a book.
        EXPECT_TRUE(g["haveBook"].get<bool>()) << "nobody took a book";
        EXPECT_GT(g["fanVertices"].get<int>(), 0) << "the dump reads the fans, so they are built";
    }
}

}  // namespace
