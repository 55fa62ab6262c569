// The saved progress on the shipped level as a player meets its troubles: a store that could
// not be read is told on the main menu once, a store that refuses saves is told in the game and
// fails the run, a second game on the same store is refused, and full counters stay full.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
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

// Both texts are compared whole with the dump's `notice`, so a change of wording in the game has
// to be made here too.
const char* const kResetNotice = "Saved progress could not be read and was reset; a copy was kept";
const char* const kNotSavedNotice = "Progress could not be saved";

// Goes past the Store class to plant values that its SetInt cannot write, such as text, fractions
// or numbers beyond int. The connection is closed at the end so that it does not stand in the way
// of the game's own opening.
void RunSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A store made by the game's own code, then given `sql`.
void MakeStore(const std::string& path, const std::string& sql) {
    // Starts from nothing, because a test may make the same store twice and the run in between
    // leaves its own file there.
    std::filesystem::remove(path);
    // The opened store is a temporary that ends with this statement, so it is no longer held when
    // RunSql opens the file.
    ASSERT_TRUE(platform::Store::Open(path).store);
    if (!sql.empty()) RunSql(path, sql);
}

// Counts damaged stores and not files: a copy with its "-wal" and "-shm" companions is three files
// but counts as 1.
int DamagedCopies(const TempDir& dir) {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        const std::string name = entry.path().filename().string();
        n += name.find(".damaged-") != std::string::npos && !name.ends_with("-wal") && !name.ends_with("-shm");
    }
    return n;
}

// Keeps the order of the log, so front() is the first event of the kind and back() the last.
std::vector<json> Events(const json& dump, const std::string& kind) {
    std::vector<json> out;
    for (const json& e : dump["events"]) {
        if (e["kind"] == kind) out.push_back(e);
    }
    return out;
}

TEST(ProgressRun, ProgressThatCouldNotBeReadIsToldOnTheMainMenuUntilPlayStarts) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        bool copyKept;
    };
    // The level beyond int is 2147483648, one more than the largest int and so the smallest value
    // that does not fit.
    const std::vector<Case> cases = {
        {"not a store", [](const std::string& p) { testutil::WriteBytes(p, "not a database\n"); }, true},
        {"level as text", [](const std::string& p) { MakeStore(p, "INSERT INTO prefs VALUES('CurrentLevel', 'seven')"); }, true},
        {"wallet as a fraction", [](const std::string& p) { MakeStore(p, "INSERT INTO prefs VALUES('PlayerCoins', 2.5)"); }, true},
        {"level beyond int", [](const std::string& p) { MakeStore(p, "INSERT INTO prefs VALUES('CurrentLevel', 2147483648)"); }, true},
        {"negative wallet", [](const std::string& p) { MakeStore(p, "INSERT INTO prefs VALUES('PlayerCoins', -5)"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string store = dir / "s.db";
        c.make(store);
        RunResult run = RunGame(dir, {"--headless", "--frames", "10", "--store", store, "--dump", dir / "a.json"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        json a = ReadJson(dir / "a.json");
        EXPECT_EQ(a["ui"]["screen"], "main");
        EXPECT_EQ(a["ui"]["notice"], kResetNotice);
        // Wallet and level are both back at their starting values, whichever of the two was
        // spoiled.
        EXPECT_EQ(a["coins"]["wallet"], 0);
        EXPECT_EQ(a["level"], 1);
        // Counted before the store is spoiled again, as the second run may leave a further copy.
        EXPECT_EQ(DamagedCopies(dir), c.copyKept ? 1 : 0);

        // Once play starts the notice is gone, and it is not told again.
        c.make(store);
        // Press and release share the time 0.3. The run lasts 40 frames of 0.02, or 0.8 seconds,
        // so play has begun well before the dump is written.
        testutil::WriteBytes(dir / "tap.json",
                             R"([{"t":0.3,"type":"down","x":270,"y":480},{"t":0.3,"type":"up","x":270,"y":480}])");
        run = RunGame(dir, {"--headless", "--frames", "40", "--dt", "0.02", "--store", store, "--input",
                            dir / "tap.json", "--dump", dir / "b.json"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        json b = ReadJson(dir / "b.json");
        EXPECT_EQ(b["ui"]["screen"], "play");
        // nullptr compares as JSON null. operator[] on a value that is not const also yields null
        // for an absent key, so both forms pass.
        EXPECT_EQ(b["ui"]["notice"], nullptr);
    }
}

// Zero does not count as damage, unlike the values in the test above: it is played as level 1 and
// stays in the store. The 4 coins show that the store was read and not reset.
TEST(ProgressRun, AStoredLevelOfZeroPlaysLevelOneWithoutANotice) {
    TempDir dir;
    const std::string store = dir / "s.db";
    MakeStore(store, "INSERT INTO prefs VALUES('CurrentLevel', 0), ('PlayerCoins', 4)");
    RunResult run = RunGame(dir, {"--headless", "--frames", "5", "--store", store, "--dump", dir / "a.json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    json a = ReadJson(dir / "a.json");
    EXPECT_EQ(a["level"], 1);
    EXPECT_EQ(a["coins"]["wallet"], 4);
    EXPECT_EQ(a["ui"]["notice"], nullptr);
    EXPECT_EQ(a["store"]["CurrentLevel"], 0) << "the stored level is not corrected";
}

TEST(ProgressRun, ASecondGameOnTheSameStoreIsRefusedNamingTheFirst) {
    TempDir dir;
    const std::string store = dir / "s.db";
    // This test plays the part of the first game. `first` has to live until the end, since letting
    // go of it would free the store for the run.
    platform::OpenResult first = platform::Store::Open(store);
    ASSERT_TRUE(first.store) << first.message;
    ASSERT_TRUE(first.store->SetInt("PlayerCoins", 7));
    RunResult run = RunGame(dir, {"--headless", "--bot", "--frames", "200", "--dt", "0.05", "--store", store});
    EXPECT_EQ(run.exitCode, 4) << run.err;
    // The process named is the test's own, because it is the one holding the store.
    EXPECT_NE(run.err.find("process " + std::to_string(::getpid())), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(first.store->Get("PlayerCoins"), 7);
}

TEST(ProgressRun, SavesTheStoreRefusesAreToldInTheGameLoggedAsFailedAndFailTheRun) {
    TempDir dir;
    const std::string store = dir / "s.db";
    MakeStore(store, "");
    // Someone else holds the store's write lock for the whole run.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once but leaves reading possible. The game can
    // therefore open the store and start, and fails only when it saves, which gives exit code 7
    // and not the 4 of a store it cannot open.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    RunResult run = RunGame(dir, {"--headless", "--bot", "--frames", "300", "--dt", "0.05",
                                  "--store", store, "--dump", dir / "a.json"});
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_EQ(run.exitCode, 7) << run.err;
    EXPECT_NE(run.err.find("could not be saved"), std::string::npos) << run.err;
    json a = ReadJson(dir / "a.json");
    // Without a coin there would be no save to refuse, and the checks below would have nothing to
    // look at.
    ASSERT_GT(a["coins"]["taken"].get<int>(), 0) << "the bot walked over no coin";
    EXPECT_EQ(a["ui"]["notice"], kNotSavedNotice);
    EXPECT_TRUE(Events(a, "levelStored").empty()) << "nothing is logged as stored that the store refused";
    std::vector<json> failed = Events(a, "saveFailed");
    ASSERT_FALSE(failed.empty());
    // Coins are saved as they are picked up, before the level can be won, so the wallet is the
    // first save to fail.
    EXPECT_EQ(failed.front()["key"], "PlayerCoins");
    if (a["outcome"] == "won") {
        EXPECT_EQ(failed.back()["key"], "CurrentLevel");
    }
    // One failed save for each coin, and one more for the level if the bot won: 4 coins and a win
    // make 5.
    EXPECT_EQ(Events(a, "saveFailed").size(), Events(a, "coin").size() + (a["outcome"] == "won" ? 1 : 0));
}

TEST(ProgressRun, AFullWalletStaysFullAsCoinsComeIn) {
    TempDir dir;
    const std::string store = dir / "s.db";
    // This is the largest int, so adding a single coin would overflow. The wallet has to stop
    // there, in the game, on the label and in the store.
    MakeStore(store, "INSERT INTO prefs VALUES('PlayerCoins', 2147483647)");
    RunResult run = RunGame(dir, {"--headless", "--bot", "--frames", "300", "--dt", "0.05", "--store", store,
                                  "--dump", dir / "a.json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    json a = ReadJson(dir / "a.json");
    ASSERT_GT(a["coins"]["taken"].get<int>(), 0) << "the bot walked over no coin";
    EXPECT_EQ(a["coins"]["wallet"], INT_MAX);
    EXPECT_EQ(a["ui"]["coinsLabel"], std::to_string(INT_MAX));
    EXPECT_EQ(a["store"]["PlayerCoins"], INT_MAX);
}

}  // namespace
