// The screens of the shipped level played through the executable with pointer scripts, as a
// player taps them on a 540 x 960 screen: where the pause button and the menus' buttons are
// drawn is where the scripts press.
#include <gtest/gtest.h>

#include <filesystem>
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

constexpr double kFrame = 0.02;  // --dt of every run here

// Screen points of the shipped widgets (pixels, origin bottom left) once they have slid in.
const json kSubstrate = {270, 480};
const json kPauseButton = {66, 894};
const json kResume = {270, 550};
const json kMainMenu = {270, 440};
const json kExit = {270, 330};

json Tap(double t, const json& at) {
    return json::array({{{"t", t}, {"type", "down"}, {"x", at[0]}, {"y", at[1]}},
                        {{"t", t}, {"type", "up"}, {"x", at[0]}, {"y", at[1]}}});
}

// Writes the entries (single ones or taps) as a script in `dir`; returns its path.
std::string Script(const TempDir& dir, const std::vector<json>& parts) {
    json entries = json::array();
    for (const json& part : parts) {
        if (part.is_array()) {
            for (const json& e : part) entries.push_back(e);
        } else {
            entries.push_back(part);
        }
    }
    std::string path = dir / "script.json";
    WriteBytes(path, entries.dump());
    return path;
}

// Plays `seconds` of the level headless with the script and returns the dump.
json PlayFor(const TempDir& dir, double seconds, const std::string& script, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--headless", "--dt", "0.02", "--frames",
                                     std::to_string(static_cast<int>(seconds / kFrame + 0.5)), "--store", dir / "s.db",
                                     "--dump", dir / "dump.json"};
    if (!script.empty()) args.insert(args.end(), {"--input", script});
    args.insert(args.end(), extra.begin(), extra.end());
    RunResult run = RunGame(dir, args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return ReadJson(dir / "dump.json");
}

std::vector<json> Positions(const json& dump) {
    std::vector<json> out;
    for (const json& unit : dump["units"]) out.push_back(unit["position"]);
    return out;
}

std::vector<double> Times(const json& dump, const std::string& kind) {
    std::vector<double> out;
    for (const json& e : dump["events"]) {
        if (e["kind"] == kind) out.push_back(e["t"].get<double>());
    }
    return out;
}

}  // namespace

TEST(Screens, TheLevelWaitsInTheMainMenuAndTheFirstPressStartsPlay) {
    TempDir dir;
    json idle = PlayFor(dir, 1.0, "");
    EXPECT_EQ(idle["ui"]["screen"], "main");
    EXPECT_EQ(idle["ui"]["levelLabel"], "LEVEL 1");
    EXPECT_EQ(idle["ui"]["hintVisible"], true);
    EXPECT_EQ(idle["ui"]["pauseButton"][0], -60.0) << "slid out";
    EXPECT_EQ(idle["paused"], false);

    json played = PlayFor(dir, 1.5, Script(dir, {Tap(0.5, kSubstrate)}));
    EXPECT_EQ(played["ui"]["screen"], "play");
    EXPECT_EQ(played["ui"]["hintVisible"], false) << "the hint leaves at the first press";
    EXPECT_GT(played["ui"]["pauseButton"][0].get<double>(), 90.0) << "slid in";
    EXPECT_EQ(Times(played, "screen").size(), 2u) << "main, then play";
}

// Play, pause at 1.6 s, resume at 2.6 s, then walk right from 2.9 s.
TEST(Screens, PauseFreezesGhostsAndPlayerAndResumeRestoresThemAfterTheClosingShare) {
    TempDir dir;
    const std::string script =
        Script(dir, {Tap(0.3, kSubstrate), Tap(1.6, kPauseButton), Tap(2.6, kResume),
                     {{"t", 2.9}, {"type", "down"}, {"x", 270}, {"y", 480}},
                     {{"t", 2.95}, {"type", "move"}, {"x", 400}, {"y", 480}}});
    json atPause = PlayFor(dir, 1.7, script, {"--seed", "3"});
    EXPECT_EQ(atPause["ui"]["screen"], "paused");
    EXPECT_EQ(atPause["paused"], true);

    json closing = PlayFor(dir, 2.74, script, {"--seed", "3"});
    EXPECT_EQ(closing["ui"]["screen"], "play");
    EXPECT_EQ(closing["paused"], true) << "the game stays frozen while the menu closes";
    EXPECT_EQ(Positions(closing), Positions(atPause));

    json later = PlayFor(dir, 4.0, script, {"--seed", "3"});
    EXPECT_EQ(later["paused"], false);
    std::vector<double> resumed = Times(later, "resumed");
    ASSERT_EQ(resumed.size(), 1u);
    // 0.7 of the pause menu's 0.3 s closing state after the resume tap.
    EXPECT_NEAR(resumed[0], 2.6 + 0.21, 2 * kFrame);
    EXPECT_GT(later["player"]["position"][0].get<double>(), atPause["player"]["position"][0].get<double>() + 0.5)
        << "the player walks again";
}

TEST(Screens, TheMainMenuButtonReloadsTheSameLevelHalfASecondLater) {
    TempDir dir;
    {
        auto opened = platform::Store::Open(dir / "s.db");
        ASSERT_TRUE(opened.store) << opened.message;
        ASSERT_TRUE(opened.store->SetInt("CurrentLevel", 4));
    }
    json dump = PlayFor(dir, 2.6, Script(dir, {Tap(0.3, kSubstrate), Tap(0.8, kPauseButton), Tap(1.5, kMainMenu)}));
    std::vector<double> reloads = Times(dump, "reload");
    ASSERT_EQ(reloads.size(), 1u);
    EXPECT_NEAR(reloads[0], 1.5 + 0.5, 2 * kFrame);
    EXPECT_EQ(dump["level"], 4);
    EXPECT_EQ(dump["store"]["CurrentLevel"], 4);
    EXPECT_EQ(dump["ui"]["screen"], "main") << "the new attempt starts in the main menu";
    EXPECT_EQ(dump["ui"]["hintVisible"], true);
    EXPECT_EQ(dump["paused"], false) << "and not paused";
}

TEST(Screens, TheExitButtonQuitsAtOnceWithTheStoreClosed) {
    TempDir dir;
    const std::string script = Script(dir, {Tap(0.3, kSubstrate), Tap(0.8, kPauseButton), Tap(1.5, kExit)});
    RunResult run = RunGame(dir, {"--headless", "--dt", "0.02", "--frames", "100000", "--store", dir / "s.db",
                                  "--dump", dir / "dump.json", "--input", script});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    json dump = ReadJson(dir / "dump.json");
    ASSERT_TRUE(dump.is_object());
    EXPECT_LT(dump["events"].back()["t"].get<double>(), 1.6) << "the run ended at the click";
    // A store closed cleanly folds its log back into the file and removes it.
    EXPECT_FALSE(std::filesystem::exists(dir / "s.db-wal"));
    auto reopened = platform::Store::Open(dir / "s.db");
    EXPECT_EQ(reopened.status, platform::OpenResult::Status::Opened) << reopened.message;
}

TEST(Screens, ALevelWhoseVictoryListsNoGhostIsRefusedWithThree) {
    TempDir dir;
    RunResult run = RunGame(dir, {"--headless", "--frames", "3", "--store", dir / "s.db", "--set",
                                  "VictoryMenu._ghosts=[]"});
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_NE(run.err.find("_ghosts"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "s.db"));
}
