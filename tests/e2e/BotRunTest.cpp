// Whole levels played by the autopilot, headless: it takes every book of the shipped level 1
// and of twenty other levels within the frames given, and a level plays the same way twice.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "e2e/GameProcess.h"
#include "store/TempDir.h"

using nlohmann::json;
using testutil::TempDir;

namespace {

// Frames of two physics steps each (--dt 0.04, half the frame hooks of 0.02 for the same game
// time): 160 s of game time, far more than a 10 x 10 maze needs, so a failure means the bot is
// stuck, not slow. The run itself ends five seconds after the last book.
constexpr int kFrames = 4000;

// Plays the level with the bot and returns the dump; `seed` empty plays the stored level
// (level 1 on a fresh store).
json PlayWithBot(const TempDir& dir, const std::string& seed, const std::string& name) {
    std::vector<std::string> args = {"--headless", "--bot", "--dt", "0.04", "--frames",
                                     std::to_string(kFrames), "--store", dir / (name + ".db"),
                                     "--dump", name + ".json"};
    if (!seed.empty()) args.insert(args.end(), {"--seed", seed});
    e2e::RunResult run = e2e::RunGame(dir, args, name + ".out", name + ".err");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return e2e::ReadJson(dir / (name + ".json"));
}

// Every book taken once, from the ghost it belonged to, then vanished; the player standing
// still after.
void ExpectEveryBookTaken(const json& dump) {
    ASSERT_TRUE(dump.is_object());
    ASSERT_TRUE(dump.contains("books") && dump.contains("events"));
    const json& books = dump["books"];
    ASSERT_EQ(books.size(), 3u);
    std::set<std::string> taken;
    for (const json& e : dump["events"]) {
        if (e["kind"] == "bookVanished") {
            EXPECT_EQ(taken.count(e["book"].get<std::string>()), 1u) << "vanished untaken: " << e;
        }
        if (e["kind"] != "bookTaken") continue;
        EXPECT_TRUE(taken.insert(e["book"].get<std::string>()).second) << "taken twice: " << e;
        for (const json& book : books) {
            if (book["id"] == e["book"]) {
                EXPECT_EQ(e["from"], book["defaultOwner"]) << e;
            }
        }
    }
    for (const json& book : books) {
        SCOPED_TRACE(book.dump());
        EXPECT_TRUE(book["taken"].get<bool>());
        EXPECT_TRUE(book["vanished"].get<bool>());
        EXPECT_EQ(book["owner"], "player");
        EXPECT_EQ(taken.count(book["id"].get<std::string>()), 1u);
    }
    EXPECT_FALSE(dump["player"]["moving"].get<bool>()) << "the bot lets go once done";
}

}  // namespace

TEST(BotRun, TakesEveryBookOfTheShippedFirstLevel) {
    TempDir dir;
    json dump = PlayWithBot(dir, "", "level1");
    EXPECT_EQ(dump.value("level", -1), 1);
    ExpectEveryBookTaken(dump);
    // The last pick-up switched the player to the all-books speeds.
    EXPECT_GT(dump["player"]["moveSpeed"].get<float>(), 1.0f);

    // Every ghost woke up and guards another ghost's book, which names it as its keeper.
    ASSERT_EQ(dump["units"].size(), 4u);
    int ghosts = 0;
    for (const json& unit : dump["units"]) {
        if (unit["isPlayer"].get<bool>()) continue;
        ++ghosts;
        SCOPED_TRACE(unit.dump());
        EXPECT_TRUE(unit["active"].get<bool>());
        EXPECT_TRUE(unit["books"].empty());
        for (const json& book : dump["books"]) {
            if (book["id"] != unit["guards"]) continue;
            EXPECT_NE(book["defaultOwner"], unit["id"]);
            EXPECT_EQ(book["keeper"], unit["id"]);
            EXPECT_TRUE(book["chunk"].is_number_integer());
        }
    }
    EXPECT_EQ(ghosts, 3);
}

// Twenty more levels, two per test case so the cases stay short and run side by side.
class BotRunOnOtherLevels : public ::testing::TestWithParam<int> {};

TEST_P(BotRunOnOtherLevels, TakesEveryBookOfTwoLevels) {
    TempDir dir;
    for (int seed = GetParam(); seed < GetParam() + 2; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        json dump = PlayWithBot(dir, std::to_string(seed), "seed" + std::to_string(seed));
        EXPECT_EQ(dump.value("level", -1), seed);
        ExpectEveryBookTaken(dump);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, BotRunOnOtherLevels, ::testing::Range(2, 22, 2));

TEST(BotRun, TwoRunsOfALevelGiveTheSamePlacementsAndEventLog) {
    TempDir dir;
    json first = PlayWithBot(dir, "4", "a");
    json second = PlayWithBot(dir, "4", "b");
    ASSERT_TRUE(first.contains("events"));
    EXPECT_EQ(first["books"], second["books"]);
    EXPECT_EQ(first["units"], second["units"]);
    EXPECT_EQ(first["events"], second["events"]);
    EXPECT_EQ(first, second);
}
