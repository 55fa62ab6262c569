// The bot plays a level twice in one run (a test launch loads the same level again after the
// end screen): the second attempt starts from nothing the first left in the bot, so a won
// level replays event for event.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/GameProcess.h"
#include "store/TempDir.h"

using nlohmann::json;

namespace {

// The attempt's events without the attempt's number, and without the two kinds that count
// across attempts (the reload that ends one, the analytics call count).
std::vector<json> EventsOfAttempt(const json& dump, int attempt) {
    std::vector<json> events;
    for (json e : dump["events"]) {
        if (e.value("attempt", 0) != attempt) continue;
        if (e["kind"] == "reload" || e["kind"] == "analytics") continue;
        e.erase("attempt");
        events.push_back(e);
    }
    return events;
}

TEST(BotReplay, AWonLevelPlayedAgainAfterTheReloadRepeatsEveryEvent) {
    testutil::TempDir dir;
    // Frames of five physics steps (the view fans the bot reads are built once a frame), ten
    // minutes of game time for both attempts.
    const e2e::RunResult run = e2e::RunGame(
        dir, {"--headless", "--bot", "--levels", "2", "--dt", "0.1", "--frames", "6000", "--seed",
              "1", "--store", dir / "progress.db", "--dump", "both.json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const json dump = e2e::ReadJson(dir / "both.json");
    ASSERT_TRUE(dump.contains("attempts") && dump.contains("events"));
    ASSERT_EQ(dump["attempts"].size(), 2u);
    ASSERT_EQ(dump["attempts"][0]["outcome"], "won");

    const std::vector<json> first = EventsOfAttempt(dump, 1);
    const std::vector<json> second = EventsOfAttempt(dump, 2);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    EXPECT_EQ(dump["attempts"][0], dump["attempts"][1]);
}

}  // namespace
