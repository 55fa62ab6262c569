/*
 * Runs the built game as a process of its own and checks what a caller can see of it: exit code,
 * standard output and error, the JSON dump and the store left on disk. A test works in a fresh
 * TempDir, prepares a store with Seed where it needs one, starts the game through RunGame or
 * RunGameIn, and reads the results back with ReadJson and Stored once the process has ended. The
 * test must not hold the store open during a run, because the game refuses a store another process
 * has. The exit codes pinned here are 0 for a finished run, 1 for a dump not written, 2 for bad
 * options, 3 for refused scene or level data, 4 for the store and 5 for no display.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "e2e/GameProcess.h"
#include "platform/store/Store.h"
#include "store/TempDir.h"

using e2e::ReadJson;
using e2e::RunGame;
using e2e::RunGameIn;
using e2e::RunResult;
using nlohmann::json;
using testutil::ReadBytes;
using testutil::TempDir;
using testutil::WriteBytes;

namespace {

// Runs a short headless game on the store and returns its dump.
json PlayAndDump(const TempDir& dir, const std::string& store, std::vector<std::string> extra,
                 const std::string& dumpName = "dump.json") {
    // `dumpName` is relative and still lands in `dir`, because RunGameIn changes into that folder
    // before it starts the game.
    std::vector<std::string> args = {"--headless", "--frames", "3", "--store", store, "--dump", dumpName};
    args.insert(args.end(), extra.begin(), extra.end());
    RunResult run = RunGame(dir, args);
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value. After a
    // failed run the caller may therefore get a discarded JSON value and has to check it before
    // use.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return ReadJson(dir / dumpName);
}

// Writes through the game's own Store class, not by SQL, and has nothing to do with the `--seed`
// option. The store is released when `opened` goes out of scope, so a run started afterwards can
// take it. A failed ASSERT leaves only this helper; the calling test goes on.
void Seed(const std::string& store, std::initializer_list<std::pair<const char*, int>> values) {
    auto opened = platform::Store::Open(store);
    ASSERT_TRUE(opened.store) << opened.message;
    for (auto& [key, value] : values) ASSERT_TRUE(opened.store->SetInt(key, value));
}

// Gives nullopt for a key that was never written, which the tests tell apart from a stored 0.
// Opening creates a store that is missing, so tests that expect no store ask the file system
// instead of calling this.
std::optional<int> Stored(const std::string& store, const char* key) {
    auto opened = platform::Store::Open(store);
    EXPECT_TRUE(opened.store) << opened.message;
    return opened.store ? opened.store->Get(key) : std::nullopt;
}

}  // namespace

// Both runs use the same store, so the second meets whatever the first left there. Equal dumps
// therefore also need a seeded run to leave nothing behind that the next dump would show.
TEST(GameRun, SameSeedGivesTheSameDumpTwice) {
    TempDir dir;
    json first = PlayAndDump(dir, dir / "s.db", {"--seed", "5"}, "a.json");
    json second = PlayAndDump(dir, dir / "s.db", {"--seed", "5"}, "b.json");
    // Must come before the comparison of levels: value() throws on anything but an object, and a
    // missing or broken dump reads as a discarded value.
    ASSERT_TRUE(first.is_object());
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.value("level", -1), 5);
}

TEST(GameRun, DifferentSeedsGiveDifferentMazes) {
    TempDir dir;
    json five = PlayAndDump(dir, dir / "s.db", {"--seed", "5"}, "a.json");
    json six = PlayAndDump(dir, dir / "s.db", {"--seed", "6"}, "b.json");
    // False for a discarded value as well, so a lost dump stops the test here and not in
    // operator[], which would throw.
    ASSERT_TRUE(five.contains("maze"));
    EXPECT_NE(five["maze"], six["maze"]);
}

// The sign of the seed picks the kind of launch. With level 7 and 4 coins stored, seed 5 plays
// level 5 and leaves 7 and 4, seed -3 plays level 1 and leaves 1 and 0, and seed 0 plays level 7
// and leaves 7 and 4.
TEST(GameRun, SeedSettingDecidesLevelAndWhatIsStored) {
    struct Case {
        const char* seed;
        // nullopt leaves the key out of the store altogether, as on a first run.
        std::optional<int> storedLevelBefore;
        int levelPlayed;
        std::optional<int> levelAfter;
        std::optional<int> coinsAfter;
    };
    const std::vector<Case> cases = {
        {"5", 7, 5, 7, 4},                          // test launch stores nothing
        {"5", std::nullopt, 5, std::nullopt, 4},
        {"-3", 7, 1, 1, 0},                         // reset launch
        {"0", 7, 7, 7, 4},                          // normal launch plays the stored level
        {"0", std::nullopt, 1, std::nullopt, 4},    // first run: level 1, nothing stored yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("seed ") + c.seed);
        TempDir dir;
        std::string store = dir / "s.db";
        // Coins are stored in every case, so that a reset to 0 can be told from a wallet that was
        // never there.
        Seed(store, {{"PlayerCoins", 4}});
        if (c.storedLevelBefore) Seed(store, {{"CurrentLevel", *c.storedLevelBefore}});

        RunResult run = RunGame(dir, {"--headless", "--frames", "3", "--store", store, "--seed", c.seed,
                                "--dump", "dump.json"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(ReadJson(dir / "dump.json").value("level", -1), c.levelPlayed);
        // rfind with position 0 matches only at the start of the output. The colon closes the
        // number, so "level 1:" does not accept "level 10:".
        EXPECT_EQ(run.out.rfind("level " + std::to_string(c.levelPlayed) + ":", 0), 0u) << run.out;
        EXPECT_EQ(Stored(store, "CurrentLevel"), c.levelAfter);
        EXPECT_EQ(Stored(store, "PlayerCoins"), c.coinsAfter);
    }
}

TEST(GameRun, BadOptionExitsWithTwoNamingIt) {
    TempDir dir;
    RunResult run = RunGame(dir, {"--headless", "--frames", "many", "--store", dir / "s.db"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--frames"), std::string::npos) << run.err;
    // Options have to be read before the store is opened, or a mistyped command would leave a new
    // store behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "s.db"));
}

TEST(GameRun, RefusedSceneDataExitsWithThreeAndLeavesTheStoreAlone) {
    TempDir dir;
    std::string store = dir / "s.db";
    Seed(store, {{"CurrentLevel", 7}, {"PlayerCoins", 4}});
    // The whole file is kept for comparison, so any change to it shows and not only one to these
    // two keys.
    std::string before = ReadBytes(store);
    // A reset launch would write the store if any hook ran before the refusal.
    RunResult run = RunGame(dir, {"--headless", "--frames", "3", "--store", store, "--seed", "-3", "--set",
                            "MazeOptionsLoader._mazeHeight=99", "--dump", "dump.json"});
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_NE(run.err.find("_mazeHeight"), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(store), before);
    EXPECT_FALSE(std::filesystem::exists(dir / "dump.json"));

    // The scene data is checked before the store is opened: a refused run creates none.
    RunResult fresh = RunGame(dir, {"--headless", "--store", dir / "fresh.db", "--scene", "missing.json"});
    EXPECT_EQ(fresh.exitCode, 3) << fresh.err;
    // Counting line ends proves that the refusal is told once, in a single line.
    EXPECT_EQ(std::count(fresh.err.begin(), fresh.err.end(), '\n'), 1) << fresh.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "fresh.db"));
}

TEST(GameRun, GarbageStoreIsKeptBesideAndTheRunGoesOn) {
    TempDir dir;
    std::string store = dir / "s.db";
    WriteBytes(store, "not a store at all");
    RunResult run = RunGame(dir, {"--headless", "--store", store, "--seed", "0"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("s.db.damaged-"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.rfind("level 1:", 0), 0u) << run.out;
    int kept = 0;
    // The test knows only the start of the copy's name, so it looks through the folder for it.
    for (auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        if (entry.path().filename().string().starts_with("s.db.damaged-")) {
            ++kept;
            EXPECT_EQ(ReadBytes(entry.path().string()), "not a store at all");
        }
    }
    // Exactly one copy: none would mean the player's file was lost, two that it was set aside
    // twice.
    EXPECT_EQ(kept, 1);
}

TEST(GameRun, UncreatableStoreExitsWithFour) {
    // The folder exists, but no file can be made in it (not even by root).
    TempDir dir;
    RunResult run = RunGame(dir, {"--headless", "--store", "/proc/self/hs-store.db"});
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_NE(run.err.find("/proc/self/hs-store.db"), std::string::npos) << run.err;
}

TEST(GameRun, DumpThatCannotBeWrittenIsNotReportedAsSuccess) {
    TempDir dir;
    std::filesystem::create_directory(dir / "dump.json");  // a folder where the file should go
    RunResult run = RunGame(dir, {"--headless", "--store", dir / "s.db", "--seed", "5", "--dump",
                                  dir / "dump.json"});
    // Nothing is wrong with the game played here; the failed dump alone has to turn the exit code
    // from 0 to 1.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("dump.json: cannot write it: it is a folder"), std::string::npos) << run.err;
}

// Each case runs twice, once on a store with progress and once on a path where no store exists.
// The first run shows that nothing is overwritten, the second that nothing is created.
TEST(GameRun, RefusedRunLeavesProgressAloneAndCreatesNoStore) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string env;
        int exitCode;
    };
    const std::vector<Case> cases = {
        {"bad pointer script", {"--headless", "--input", "bad.json"}, "", 2},
        {"screenshot without a window", {"--headless", "--screenshot", "x.png"}, "", 2},
        {"no display", {"--frames", "3"}, "env -u DISPLAY -u WAYLAND_DISPLAY", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // Written for every case, though only the first one names it. The entry has a time and a
        // type but no x or y.
        WriteBytes(dir / "bad.json", R"([{"t": 0, "type": "down"}])");
        std::string store = dir / "s.db";
        Seed(store, {{"CurrentLevel", 7}, {"PlayerCoins", 4}});
        // Adds a reset seed to the case's arguments. If the launch were accepted, level 7 and 4
        // coins would become 1 and 0, so values that stay prove the refusal came first.
        auto withStore = [&](const std::string& path) {
            std::vector<std::string> args = c.args;
            args.insert(args.end(), {"--seed", "-1", "--store", path});
            return args;
        };

        RunResult run = RunGameIn(dir, withStore(store), c.env);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_EQ(Stored(store, "CurrentLevel"), 7);
        EXPECT_EQ(Stored(store, "PlayerCoins"), 4);

        EXPECT_EQ(RunGameIn(dir, withStore(dir / "fresh.db"), c.env).exitCode, c.exitCode);
        EXPECT_FALSE(std::filesystem::exists(dir / "fresh.db"));
    }
}

TEST(GameRun, LevelWhoseMeshCannotBeBakedIsRefusedWithThreeAndStoresNothing) {
    TempDir dir;
    std::string store = dir / "s.db";
    Seed(store, {{"CurrentLevel", 7}, {"PlayerCoins", 4}});
    // A reset launch would store level 1 as the level is created, before the bake fails.
    RunResult run = RunGame(dir, {"--headless", "--frames", "3", "--store", store, "--seed", "-1",
                                  "--set", "NavSurface.agentRadius=2", "--dump", "dump.json"});
    EXPECT_EQ(run.exitCode, 3) << run.err;
    // Said once, by the game, with the bake's own reason.
    EXPECT_EQ(run.err, "data/level.json (embedded): the level is refused: no navigation mesh could be baked "
                       "for it: nothing walkable is left (agent radius 2)\n");
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(std::filesystem::exists(dir / "dump.json"));
    // Still 7 and 4, not the 1 and 0 of an accepted reset: nothing from the level's start may
    // reach the store once the bake has failed.
    EXPECT_EQ(Stored(store, "CurrentLevel"), 7);
    EXPECT_EQ(Stored(store, "PlayerCoins"), 4);
}

using testutil::SetImmutable;

// The immutable flag is used because it stops root too, whereas plain file permissions do not.
TEST(GameRun, StoreThatCannotBeWrittenExitsWithFourInOneLine) {
    TempDir dir;
    std::string store = dir / "s.db";
    Seed(store, {{"CurrentLevel", 7}});
    if (!SetImmutable(store, true)) GTEST_SKIP() << "this user cannot make a file immutable";
    RunResult run = RunGame(dir, {"--headless", "--frames", "3", "--store", store});
    // Cleared straight after the run and before any check, since an immutable file cannot be
    // deleted and TempDir could not remove its folder.
    SetImmutable(store, false);
    EXPECT_EQ(run.exitCode, 4) << run.err;
    // SQLite puts these two files beside a database in write-ahead mode, so either one would show
    // that the refused store had been opened for work.
    EXPECT_FALSE(std::filesystem::exists(store + "-wal")) << "the refused store is left as it was";
    EXPECT_FALSE(std::filesystem::exists(store + "-shm"));
    EXPECT_NE(run.err.find(store), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out, "");
}

TEST(GameRun, NoDisplayNamesWhatWasTriedInOneLine) {
    // A display number nothing listens on.
    int free = 4000;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(free))) ++free;
    struct Case {
        std::string env;
        std::string mentions;
    };
    const std::vector<Case> cases = {
        {"env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR", "DISPLAY and WAYLAND_DISPLAY are unset"},
        {"env -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR DISPLAY=:" + std::to_string(free),
         ":" + std::to_string(free)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env);
        TempDir dir;
        RunResult run = RunGameIn(dir, {"--frames", "1", "--store", dir / "s.db"}, c.env);
        EXPECT_EQ(run.exitCode, 5) << run.err;
        EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("--headless"), std::string::npos) << run.err;
        // Both cases unset this variable, so a complaint about it from a library below the game
        // would turn up here beside the game's own line.
        EXPECT_EQ(run.err.find("XDG_RUNTIME_DIR"), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

// Zero is a valid frame count and ends with 0. The level is already chosen by then, but the maze
// comes only with the first frame.
TEST(GameRun, RunOfNoFramesSaysNoMazeWasBuilt) {
    TempDir dir;
    RunResult run = RunGame(dir, {"--headless", "--frames", "0", "--store", dir / "s.db", "--seed", "5"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "level 5: no frame ran, so no maze was built\n");
}

TEST(GameRun, WindowedRunTakesItsScreenshotAfterTheDisplayCheck) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (DISPLAY unset); run under xvfb-run";
    TempDir dir;
    RunResult run = RunGame(dir, {"--frames", "3", "--dt", "0.02", "--screenshot", "s.png", "--at-frame",
                                  "2", "--store", dir / "s.db", "--seed", "5"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // A PNG file starts with one non-text byte followed by these three letters. On an empty file
    // substr throws, which also fails the test.
    EXPECT_EQ(ReadBytes(dir / "s.png").substr(1, 3), "PNG");
}

// Hostile scene data found by fuzzing: each used to abort, overflow the stack or corrupt the
// heap; each must be one fault line and exit 3.
TEST(GameRun, HostileSceneDataExitsWithThreeAndAFaultLine) {
    // Builds the deep nesting: repeat("[", 3) gives "[[[".
    auto repeat = [](const std::string& text, std::size_t times) {
        std::string out;
        for (std::size_t i = 0; i < times; ++i) out += text;
        return out;
    };
    struct Case {
        const char* name;
        std::string sceneText;  // written to scene.json and loaded when not empty
        std::vector<std::string> args;
        std::string fault;  // part of the fault line
    };
    // The depths fit the way each text travels. std::system hands the whole command to the shell
    // as one argument, which Linux limits to 131072 bytes: 60000 brackets each way make 120000
    // characters and just fit. The children case needs 16 characters a level, 320000 in all, so it
    // goes through a file.
    const std::vector<Case> cases = {
        {"number beyond double range", R"({"objects": [{"position": [0, 1e400, 0]}]})", {},
         "scene.json: line 1, column 31: not valid JSON (number overflow"},
        {"children 20000 deep",
         R"({"objects": [)" + repeat(R"({"children": [)", 20000) + repeat("]}", 20000) + "]}", {},
         "nested at most 100 levels deep"},
        {"position at float's limit", R"({"objects": [{"position": [3.4e38, 0, 0]}]})", {},
         "/objects/0/position: position = [3.4e+38,0,0]"},
        {"endless scene file", "", {"--scene", "/dev/zero"}, "/dev/zero: a scene of at most 16 MiB"},
        {"override nested 60000 deep", "",
         {"--set", "MazeGenerator.CellSize=" + repeat("[", 60000) + repeat("]", 60000)},
         "nested at most 100 levels deep"},
        {"collider size beyond float", "", {"--set", "cellLeftWall:BoxCollider.size=[1,1e308,1]"},
         "size = [1,1e+308,1]: an array of 3 numbers in 0 ... 10000"},
        {"cell size of zero", "", {"--set", "MazeGenerator.CellSize=0"},
         "CellSize = 0: a number in 0.001 ... 2"},
        {"negative body height", "", {"--set", "CharacterBody.height=-1"},
         "height = -1: a number in 0.001 ... 10000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::vector<std::string> args = {"--headless", "--frames", "3", "--store", dir / "s.db"};
        // Cases without scene text play the embedded level, unless their own arguments name
        // another scene.
        if (!c.sceneText.empty()) {
            WriteBytes(dir / "scene.json", c.sceneText);
            args.insert(args.end(), {"--scene", "scene.json"});
        }
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult run = RunGame(dir, args);
        // A crash cannot pass for a refusal, since it comes back as 128 plus the signal number,
        // 139 for signal 11. The message is cut because it may quote very long input.
        EXPECT_EQ(run.exitCode, 3) << run.err.substr(0, 2000);
        EXPECT_NE(run.err.find(c.fault), std::string::npos) << run.err.substr(0, 2000);
    }
}
