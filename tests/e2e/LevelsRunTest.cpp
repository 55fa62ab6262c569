// The shipped level's progression and its level button, played through the executable: each
// level number builds the maze its band asks for, and the main menu's level button replays an
// earlier level without lowering the level reached.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/GameProcess.h"
#include "platform/store/Store.h"
#include "store/TempDir.h"

namespace {

using e2e::ReadJson;
using e2e::RunGame;
using e2e::RunResult;
using nlohmann::json;
using testutil::TempDir;
using testutil::WriteBytes;

// Screen points of the level button and its panel on a 540 x 960 screen (origin bottom left).
const json kLevelButton = {270, 64};
const json kPrevious = {120, 520};
const json kPlay = {270, 410};
const json kMiddle = {270, 480};

std::string Taps(const TempDir& dir, const std::vector<std::pair<double, json>>& taps) {
    json entries = json::array();
    for (const auto& [t, at] : taps) {
        entries.push_back({{"t", t}, {"type", "down"}, {"x", at[0]}, {"y", at[1]}});
        entries.push_back({{"t", t + 0.04}, {"type", "up"}, {"x", at[0]}, {"y", at[1]}});
    }
    std::string path = dir / "script.json";
    WriteBytes(path, entries.dump());
    return path;
}

void StoreLevel(const std::string& path, int level) {
    auto opened = platform::Store::Open(path);
    ASSERT_TRUE(opened.store) << opened.message;
    ASSERT_TRUE(opened.store->SetInt("CurrentLevel", level));
}

json PlayHeadless(const TempDir& dir, std::vector<std::string> args) {
    args.insert(args.end(), {"--headless", "--dt", "0.02", "--dump", dir / "dump.json"});
    RunResult run = RunGame(dir, args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return ReadJson(dir / "dump.json");
}

bool PlayStarted(const json& dump) {
    for (const json& e : dump["events"])
        if (e["kind"] == "screen" && e["name"] == "play") return true;
    return false;
}

}  // namespace

TEST(LevelsRun, EachLevelBuildsTheMazeOfItsBand) {
    struct Case {
        int level;
        int side;
    };
    const Case cases[] = {{1, 9}, {2, 9}, {3, 10}, {10, 10}, {11, 12}, {40, 14}, {100, 16}, {101, 18}, {1000, 18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        TempDir dir;
        json dump = PlayHeadless(dir, {"--frames", "2", "--seed", std::to_string(c.level), "--store", dir / "s.db"});
        ASSERT_TRUE(dump.is_object());
        EXPECT_EQ(dump["level"], c.level);
        EXPECT_EQ(dump["maze"]["rows"], c.side);
        EXPECT_EQ(dump["maze"]["cols"], c.side);
    }
}

TEST(LevelsRun, TheLevelButtonReplaysAnEarlierLevelAndTheLevelReachedStays) {
    TempDir dir;
    const std::string store = dir / "s.db";
    StoreLevel(store, 5);
    // Open the list, step back twice from level 5, play: the scene reloads on level 3.
    const std::string script =
        Taps(dir, {{0.3, kLevelButton}, {0.6, kPrevious}, {0.8, kPrevious}, {1.0, kPlay}});
    json dump = PlayHeadless(dir, {"--frames", "100", "--store", store, "--input", script});
    ASSERT_TRUE(dump.is_object());
    EXPECT_EQ(dump["level"], 3);
    EXPECT_EQ(dump["ui"]["levelLabel"], "LEVEL 3");
    EXPECT_EQ(dump["store"]["CurrentLevel"], 5);
    EXPECT_FALSE(PlayStarted(dump)) << "the button's presses are its own";

    // A new run starts on the level reached.
    json next = PlayHeadless(dir, {"--frames", "2", "--store", store});
    EXPECT_EQ(next["level"], 5);
}

TEST(LevelsRun, ATouchAwayFromTheLevelButtonStartsPlayAndAFreshStoreHasNoButton) {
    TempDir dir;
    const std::string store = dir / "s.db";
    StoreLevel(store, 5);
    json dump = PlayHeadless(dir, {"--frames", "40", "--store", store, "--input", Taps(dir, {{0.3, kMiddle}})});
    EXPECT_TRUE(PlayStarted(dump));
    EXPECT_EQ(dump["level"], 5);

    // With only level 1 reached there is nothing to replay: that spot is the play area.
    TempDir fresh;
    json first = PlayHeadless(fresh, {"--frames", "40", "--store", fresh / "s.db", "--input", Taps(fresh, {{0.3, kLevelButton}})});
    EXPECT_TRUE(PlayStarted(first));
    EXPECT_EQ(first["level"], 1);
}
