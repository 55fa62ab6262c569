// Whole levels played by the autopilot, headless: it takes every book of the shipped level 1
// and catches every ghost, a handful of other levels end won or lost within five minutes of
// game time, fast far-sighted ghosts catch it, and a level plays the same way twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "e2e/GameProcess.h"
#include "store/TempDir.h"

using nlohmann::json;
using testutil::TempDir;

namespace {

// Frames of five physics steps each (--dt 0.1: the view fans the bot reads are built once a
// frame, so fewer frames keep the runs short): five minutes of game time, the longest a level
// may take. The run itself ends five seconds after the level is won or lost.
constexpr const char* kFrameSeconds = "0.1";
constexpr int kFrames = 3000;

// Plays the level with the bot and returns the dump; `seed` empty plays the stored level
// (level 1 on a fresh store). `extra` are further arguments (--set overrides).
json PlayWithBot(const TempDir& dir, const std::string& seed, const std::string& name,
                 const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {"--headless", "--bot", "--levels", "1", "--dt", kFrameSeconds,
                                     "--frames",
                                     std::to_string(kFrames), "--store", dir / (name + ".db"),
                                     "--dump", name + ".json"};
    if (!seed.empty()) args.insert(args.end(), {"--seed", seed});
    args.insert(args.end(), extra.begin(), extra.end());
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

std::vector<std::string> EventsOf(const json& dump, const std::string& kind,
                                  const std::string& field) {
    std::vector<std::string> values;
    for (const json& e : dump["events"]) {
        if (e["kind"] == kind) values.push_back(e.value(field, std::string()));
    }
    return values;
}

// A won level: every ghost was caught by the player once and died, and none is left.
void ExpectEveryGhostCaught(const json& dump) {
    EXPECT_EQ(dump["outcome"], "won");
    std::vector<std::string> caught = EventsOf(dump, "caught", "ghost");
    std::set<std::string> dead;
    for (const std::string& unit : EventsOf(dump, "died", "unit")) dead.insert(unit);
    EXPECT_EQ(dead.count("player"), 0u);
    int ghosts = 0;
    for (const json& unit : dump["units"]) {
        if (unit["isPlayer"].get<bool>()) continue;
        ++ghosts;
        const std::string id = unit["id"];
        SCOPED_TRACE(id);
        EXPECT_FALSE(unit["active"].get<bool>());
        EXPECT_EQ(std::count(caught.begin(), caught.end(), id), 1);
        EXPECT_EQ(dead.count(id), 1u);
    }
    EXPECT_EQ(ghosts, 3);
}

// A lost level: the player died, caught by a ghost, and the level is over for him.
void ExpectPlayerCaught(const json& dump) {
    EXPECT_EQ(dump["outcome"], "lost");
    std::vector<std::string> dead = EventsOf(dump, "died", "unit");
    EXPECT_EQ(std::count(dead.begin(), dead.end(), "player"), 1);
    EXPECT_FALSE(EventsOf(dump, "playerCaught", "ghost").empty());
    for (const json& unit : dump["units"]) {
        if (unit["isPlayer"].get<bool>()) {
            EXPECT_FALSE(unit["active"].get<bool>());
        }
    }
    // The player's record outlives him.
    ASSERT_TRUE(dump.contains("player"));
    EXPECT_FALSE(dump["player"]["alive"].get<bool>());
}

}  // namespace

TEST(BotRun, TakesEveryBookOfTheShippedFirstLevelThenCatchesEveryGhost) {
    TempDir dir;
    json dump = PlayWithBot(dir, "", "level1");
    // The report names the level played; the victory advanced the stored level to the next.
    EXPECT_EQ(dump.value("level", -1), 1);
    EXPECT_EQ(dump.value("nextLevel", -1), 2);
    EXPECT_EQ(dump["store"]["CurrentLevel"], 2);
    // On a fresh store the wallet holds exactly the coins of this one attempt.
    EXPECT_EQ(dump["attempts"], json::parse(R"([{"level": 1, "outcome": "won", "coins": )" +
                                            std::to_string(dump["coins"]["wallet"].get<int>()) +
                                            "}]"));
    ExpectEveryBookTaken(dump);
    ExpectEveryGhostCaught(dump);
    // The last pick-up switched the player to the all-books speeds.
    EXPECT_GT(dump["player"]["moveSpeed"].get<float>(), 1.0f);

    // The victory screen showed half a second after the last catch (within one frame), with the
    // coins of the attempt; the next level was stored at the last catch itself.
    double lastDeath = -1.0, victoryShown = -1.0, stored = -1.0;
    int lastWallet = 0;
    for (const json& e : dump["events"]) {
        if (e["kind"] == "died") lastDeath = e["t"].get<double>();
        if (e["kind"] == "coin") lastWallet = e["levelCoins"].get<int>();
        if (e["kind"] == "screen" && e["name"] == "victory") {
            victoryShown = e["t"].get<double>();
            EXPECT_EQ(e["coins"], lastWallet);
        }
        if (e["kind"] == "levelStored" && e["level"] == 2) stored = e["t"].get<double>();
    }
    EXPECT_GE(victoryShown - lastDeath, 0.5 - 1e-6);
    EXPECT_LE(victoryShown - lastDeath, 0.5 + std::stod(kFrameSeconds) + 1e-6);
    EXPECT_EQ(stored, lastDeath);

    // Every ghost guarded another ghost's book, which names it as its keeper.
    ASSERT_EQ(dump["units"].size(), 4u);
    for (const json& unit : dump["units"]) {
        if (unit["isPlayer"].get<bool>()) continue;
        SCOPED_TRACE(unit.dump());
        EXPECT_TRUE(unit["books"].empty());
        for (const json& book : dump["books"]) {
            if (book["id"] != unit["guards"]) continue;
            EXPECT_NE(book["defaultOwner"], unit["id"]);
            EXPECT_EQ(book["keeper"], unit["id"]);
            EXPECT_TRUE(book["chunk"].is_number_integer());
        }
    }
}

// A handful of other levels, one per test case so the cases stay short and run side by side.
// Each ends within its five minutes: won with every book taken and every ghost caught, or lost
// with the player caught (scripts/bot-levels.sh plays many more and prints the win rate).
class BotRunOnOtherLevels : public ::testing::TestWithParam<int> {};

TEST_P(BotRunOnOtherLevels, EndsWonWithEveryGhostCaughtOrLostWithThePlayerCaught) {
    TempDir dir;
    const int seed = GetParam();
    json dump = PlayWithBot(dir, std::to_string(seed), "seed" + std::to_string(seed));
    ASSERT_TRUE(dump.contains("outcome"));
    // The report names the level played; a test launch plays it again, won or lost.
    EXPECT_EQ(dump.value("level", -1), seed);
    EXPECT_EQ(dump.value("nextLevel", -1), seed);
    ASSERT_EQ(dump["attempts"].size(), 1u);
    EXPECT_EQ(dump["attempts"][0]["level"], seed);
    EXPECT_EQ(dump["attempts"][0]["outcome"], dump["outcome"]);
    if (dump["outcome"] == "lost") {
        ExpectPlayerCaught(dump);
    } else {
        ExpectEveryBookTaken(dump);
        ExpectEveryGhostCaught(dump);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, BotRunOnOtherLevels, ::testing::Values(3, 4, 5, 9, 12));

// Ghosts that run three times as fast as the player, see far and wide, smell him four units
// away and chase him at once: the bot is caught, the level is lost and the run ends.
TEST(BotRun, CaughtByFastFarSightedGhostsTheLevelIsLostWithThePlayerDead) {
    TempDir dir;
    const std::string a = "AIOptionsLoader.";
    json dump = PlayWithBot(dir, "3", "caught",
                            {"--set", a + "_enemyChaseSpeed=3", "--set", a + "_enemySearchSpeed=3",
                             "--set", a + "_enemyPatrolSpeed=2", "--set", a + "_rangeOfView=9",
                             "--set", a + "_angleOfView=200", "--set", a + "_aroundAreaOfView=4",
                             "--set", a + "_timeToCurious=0.1", "--set", a + "_timeToSearch=0.1",
                             "--set", a + "_timeToChase=0.1"});
    ExpectPlayerCaught(dump);
    // The catch is the last death: the run ended with it, no ghost died.
    EXPECT_TRUE(EventsOf(dump, "caught", "ghost").empty());
    EXPECT_EQ(EventsOf(dump, "died", "unit"), std::vector<std::string>{"player"});
}


TEST(BotRun, TwoRunsOfALevelGiveTheSamePlacementsAndEventLog) {
    TempDir dir;
    json first = PlayWithBot(dir, "5", "a");
    json second = PlayWithBot(dir, "5", "b");
    ASSERT_TRUE(first.contains("events"));
    EXPECT_EQ(first["books"], second["books"]);
    EXPECT_EQ(first["units"], second["units"]);
    EXPECT_EQ(first["events"], second["events"]);
    EXPECT_EQ(first, second);
}
