// The wallet on the shipped level as a player lives it: coins the bot walks over are shown and
// stored at once, kept by the next run, and never lost to a killed process.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/GameProcess.h"
#include "platform/store/Store.h"
#include "store/TempDir.h"

namespace {

using nlohmann::json;

// The "coin" events of a streamed event file, in order; a last line cut short is skipped.
std::vector<json> CoinEvents(const std::string& path) {
    std::vector<json> coins;
    std::istringstream lines(testutil::ReadBytes(path));
    for (std::string line; std::getline(lines, line);) {
        json e = json::parse(line, nullptr, /*allow_exceptions=*/false);
        if (e.is_object() && e.value("kind", "") == "coin") coins.push_back(std::move(e));
    }
    return coins;
}

int StoredWallet(const std::string& store, std::string& failure) {
    // A run killed before it made its store leaves none, and a new one is made here.
    platform::OpenResult opened = platform::Store::Open(store);
    if (opened.status != platform::OpenResult::Status::Opened &&
        opened.status != platform::OpenResult::Status::Created) {
        failure = "the store did not open as it was (status " + std::to_string(static_cast<int>(opened.status)) + "): " + opened.message;
        return -1;
    }
    return opened.store->GetInt("PlayerCoins", 0);
}

TEST(CoinRun, TheBotsCoinsAreShownStoredAndKeptByTheNextRun) {
    testutil::TempDir dir;
    const std::string store = dir / "progress.db";
    e2e::RunResult first = e2e::RunGame(
        dir, {"--headless", "--bot", "--levels", "1", "--frames", "600", "--dt", "0.05", "--store", store, "--dump", dir / "a.json"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const json a = e2e::ReadJson(dir / "a.json");
    const int taken = a["coins"]["taken"].get<int>();
    ASSERT_GT(taken, 0) << "the bot walked over no coin";
    EXPECT_EQ(a["coins"]["wallet"], taken);
    EXPECT_EQ(a["coins"]["levelCoins"], taken);
    EXPECT_EQ(a["ui"]["coinsLabel"], std::to_string(taken));
    EXPECT_EQ(a["store"]["PlayerCoins"], taken);
    int lastLogged = 0;
    for (const json& e : a["events"]) {
        if (e["kind"] == "coin") lastLogged = e["wallet"].get<int>();
    }
    EXPECT_EQ(lastLogged, taken);

    // A new run (the level loaded afresh) starts from the stored wallet, with no level coins.
    e2e::RunResult second =
        e2e::RunGame(dir, {"--headless", "--frames", "2", "--store", store, "--dump", dir / "b.json"});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const json b = e2e::ReadJson(dir / "b.json");
    EXPECT_EQ(b["coins"]["wallet"], taken);
    EXPECT_EQ(b["coins"]["levelCoins"], 0);
    EXPECT_EQ(b["ui"]["coinsLabel"], std::to_string(taken));
    EXPECT_EQ(b["coins"]["packs"], a["coins"]["packs"]) << "the same level lays the same packs";
}

TEST(CoinRun, AnEventFileThatCannotBeOpenedRefusesTheRunBeforeTheStoreIsMade) {
    testutil::TempDir dir;
    const std::string store = dir / "progress.db";
    e2e::RunResult run = e2e::RunGame(
        dir, {"--headless", "--frames", "2", "--store", store, "--events", dir / "missing/events.jsonl"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--events"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(store));
}

TEST(CoinRun, PackSizesThatCannotFitACoinAreaAreRefusedAtLoad) {
    testutil::TempDir dir;
    const std::string store = dir / "progress.db";
    // A 4 x 10 maze's chunks are 2 x 5: coin areas of 1 x 4 cells.
    e2e::RunResult run = e2e::RunGame(dir, {"--headless", "--frames", "2", "--store", store, "--set",
                                            "MazeOptionsLoader._mazeHeight=4", "--set",
                                            "MazeOptionsLoader._maxCoinsInPack=5"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("_maxCoinsInPack = 5: at most 4"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(store));
}

// Kills the game with SIGKILL at random moments while the bot collects coins, over and over on
// one store: the store always opens, and it never holds fewer coins than the run had logged
// (each line of the event stream reaches the system the moment its coin was stored).
TEST(CoinRun, AKilledGameNeverLosesACountedCoin) {
    testutil::TempDir dir;
    const std::string store = dir / "progress.db";
    const std::string events = dir / "events.jsonl";
    std::mt19937 random(20261223);
    constexpr int kKills = 8;
    int killedWhileCollecting = 0;
    for (int run = 0; run < kKills; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        std::remove(events.c_str());
        const int coinsBeforeKill = std::uniform_int_distribution<int>(0, 5)(random);
        const long jitterMicros = std::uniform_int_distribution<long>(0, 40000)(random);

        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            ::execl(HS_GAME_EXE, HS_GAME_EXE, "--headless", "--bot", "--frames", "100000", "--dt", "0.05",
                    "--store", store.c_str(), "--events", events.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // The moment of the kill is another process's progress, so it is waited for on the wall
        // clock: until the run has logged its first coins (or ended), then a random jitter more.
        int status = 0;
        bool ended = false;
        for (int polls = 0; polls < 20000 && !ended; ++polls) {
            if (static_cast<int>(CoinEvents(events).size()) >= coinsBeforeKill) break;
            ended = ::waitpid(pid, &status, WNOHANG) == pid;
            const timespec pause{0, 2'000'000};
            ::nanosleep(&pause, nullptr);
        }
        if (!ended) {
            const timespec jitter{0, jitterMicros * 1000};
            ::nanosleep(&jitter, nullptr);
            ::kill(pid, SIGKILL);
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            if (WIFSIGNALED(status)) ++killedWhileCollecting;
        }

        const std::vector<json> coins = CoinEvents(events);
        const int counted = coins.empty() ? 0 : coins.back()["wallet"].get<int>();
        std::string failure;
        const int stored = StoredWallet(store, failure);
        ASSERT_GE(stored, 0) << failure;
        EXPECT_GE(stored, counted) << "a coin the log counted was lost";
    }
    EXPECT_GE(killedWhileCollecting, kKills / 2) << "most runs must be killed, not end by themselves";
}

}  // namespace
