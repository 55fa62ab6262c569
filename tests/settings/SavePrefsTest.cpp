// Level seed decisions and what gets stored in each kind of launch.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>

#include "platform/core/Random.h"
#include "platform/store/Prefs.h"
#include "platform/store/Store.h"
#include "settings/SavePrefs.h"
#include "store/TempDir.h"

namespace {

using game::SavePrefs;
using platform::Prefs;

// Checks which level a launch plays, what it stores and how it seeds the shared random generator.
// A test writes the launch setting to SavePrefs::SeedNumber and calls SetLevelSeed, which replaces
// the setting with the level to play, so the setting must be written again before each launch. A
// win is played out as SeedNumber + 1 followed by SaveCurrentLevel. Stored tells an absent key
// from a stored 0. The state is static, so tests clear Prefs or install a store of their own
// first.
std::optional<int> Stored(const char* key) {
    if (!Prefs::HasKey(key)) return std::nullopt;
    return Prefs::GetInt(key, 0);
}

// True when the shared generator's next output is the first output of `seed`.
bool SeededWith(int seed) {
    // The output has to be drawn before reseeding, or the comparison would always hold. The call
    // uses up that output and leaves the generator one draw into the seed, so it can answer only
    // once after a launch.
    std::uint32_t next = platform::Random::NextUInt();
    platform::Random::Seed(seed);
    return next == platform::Random::NextUInt();
}

struct SeedCase {
    const char* name;
    int seedSetting;
    // No value means that the key is absent, which the first case needs to tell apart from a
    // stored 0.
    std::optional<int> storedLevel;
    int expectedLevel;
    bool testLaunch;
    std::optional<int> levelAfter;
    std::optional<int> coinsAfter;
};

TEST(SavePrefs, SeedSettingDecidesTheLevelTheStoreAndTheRandomSeed) {
    // A normal launch writes nothing, so bad stored levels such as 0 and -4 stay as they are while
    // level 1 is played. The reset is the one case that writes: level 1 and 0 coins over a stored
    // 9.
    const SeedCase cases[] = {
        {"first run, normal launch", 0, std::nullopt, 1, false, std::nullopt, std::nullopt},
        {"normal launch plays the stored level", 0, 7, 7, false, 7, std::nullopt},
        {"stored 0 is ignored, not corrected", 0, 0, 1, false, 0, std::nullopt},
        {"stored negative is ignored", 0, -4, 1, false, -4, std::nullopt},
        {"test launch neither reads nor writes", 5, 9, 5, true, 9, std::nullopt},
        {"reset launch", -3, 9, 1, false, 1, 0},
    };
    for (const SeedCase& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::ClearMemory();
        if (c.storedLevel) Prefs::SetInt("CurrentLevel", *c.storedLevel);
        SavePrefs::SeedNumber = c.seedSetting;
        SavePrefs::SetLevelSeed();
        EXPECT_EQ(SavePrefs::SeedNumber, c.expectedLevel);
        EXPECT_EQ(SavePrefs::IsTestLaunch(), c.testLaunch);
        EXPECT_EQ(Stored("CurrentLevel"), c.levelAfter);
        EXPECT_EQ(Stored("PlayerCoins"), c.coinsAfter);
        EXPECT_TRUE(SeededWith(c.expectedLevel));
    }
}

TEST(SavePrefs, TestLaunchStoresNeitherLevelNorCoinsButReadsTheWallet) {
    Prefs::ClearMemory();
    Prefs::SetInt("CurrentLevel", 3);
    Prefs::SetInt("PlayerCoins", 40);
    SavePrefs::SeedNumber = 5;
    SavePrefs::SetLevelSeed();
    // Plays out a win of level 5, which would store 6 in a normal launch.
    SavePrefs::SeedNumber += 1;
    SavePrefs::SaveCurrentLevel();
    SavePrefs::SaveCoins(41);
    EXPECT_EQ(Stored("CurrentLevel"), 3);
    EXPECT_EQ(Stored("PlayerCoins"), 40);
    EXPECT_EQ(SavePrefs::LoadCoins(), 40);
}

TEST(SavePrefs, NormalLaunchStoresTheAdvancedLevelAndEveryCoinTotal) {
    Prefs::ClearMemory();
    SavePrefs::SeedNumber = 0;
    SavePrefs::SetLevelSeed();
    EXPECT_EQ(SavePrefs::LoadCoins(), 0) << "a missing wallet reads as 0";
    SavePrefs::SaveCoins(2);
    SavePrefs::SeedNumber += 1;
    SavePrefs::SaveCurrentLevel();
    EXPECT_EQ(Stored("CurrentLevel"), 2);
    EXPECT_EQ(Stored("PlayerCoins"), 2);

    // The next attempt plays the stored level.
    SavePrefs::SeedNumber = 0;
    SavePrefs::SetLevelSeed();
    EXPECT_EQ(SavePrefs::SeedNumber, 2);
}

TEST(SavePrefs, AReplayedLevelIsPlayedUntilWonAndNeverLowersTheLevelReached) {
    Prefs::ClearMemory();
    Prefs::SetInt("CurrentLevel", 6);
    // Setting 0 first makes this a normal launch, whatever level the last one left in SeedNumber.
    auto launch = [] {
        SavePrefs::SeedNumber = 0;
        SavePrefs::SetLevelSeed();
        return SavePrefs::SeedNumber;
    };
    auto win = [] {
        SavePrefs::SeedNumber += 1;
        SavePrefs::SaveCurrentLevel();
    };

    SavePrefs::ChooseReplay(2);
    EXPECT_EQ(launch(), 2);
    EXPECT_EQ(launch(), 2) << "a lost or left attempt plays the replay again";
    win();
    EXPECT_EQ(Stored("CurrentLevel"), 6) << "winning level 2 does not store level 3";
    // The win ended the replay, so the same launch call now finds the stored level again.
    EXPECT_EQ(launch(), 6) << "after the replay, play returns to the level reached";

    // The level just below the one reached, won, leaves the store as it was.
    SavePrefs::ChooseReplay(5);
    EXPECT_EQ(launch(), 5);
    // Winning level 5 advances to 6, equal to the stored level, so this is the edge between a
    // replay and real progress.
    win();
    EXPECT_EQ(Stored("CurrentLevel"), 6);
    EXPECT_EQ(launch(), 6);
    win();
    EXPECT_EQ(Stored("CurrentLevel"), 7) << "the level reached goes on as before";

    // Levels not reached yet, and 0, choose no replay.
    for (int level : {0, -1, 7, 8}) {
        SCOPED_TRACE(level);
        SavePrefs::ChooseReplay(level);
        EXPECT_EQ(SavePrefs::ReplayLevel(), 0);
        EXPECT_EQ(launch(), 7);
    }

    // A test launch ignores a replay choice; a reset launch drops it.
    SavePrefs::ChooseReplay(3);
    SavePrefs::SeedNumber = 4;
    SavePrefs::SetLevelSeed();
    EXPECT_EQ(SavePrefs::SeedNumber, 4);
    SavePrefs::SeedNumber = -1;
    SavePrefs::SetLevelSeed();
    EXPECT_EQ(SavePrefs::ReplayLevel(), 0);
    // The reset stored level 1, so a normal launch after it starts there and not at 7.
    EXPECT_EQ(launch(), 1);
}

}  // namespace

TEST(SavePrefs, ResetLaunchWritesLevelAndWalletTogetherOrNotAtAll) {
    testutil::TempDir dir;
    std::string path = dir / "progress.db";
    {
        // The block closes this store before the file is opened again directly through SQLite.
        auto opened = platform::Store::Open(path);
        ASSERT_TRUE(opened.store) << opened.message;
        // Both rows must exist beforehand: the trigger below fires on an update, and a first
        // insert of the wallet would pass it by.
        ASSERT_TRUE(opened.store->SetInt(SavePrefs::LevelPrefsName(), 7));
        ASSERT_TRUE(opened.store->SetInt(SavePrefs::CoinsPrefsName(), 4));
    }
    // The wallet's write fails after the level's went in, as a kill between two commits would.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // ABORT undoes only the failing statement and leaves the transaction open. The level's write
    // would survive a commit, so the old level comes back only if the whole transaction is rolled
    // back.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuse BEFORE UPDATE ON prefs WHEN NEW.key = 'PlayerCoins'"
                           " BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    auto opened = platform::Store::Open(path);
    ASSERT_TRUE(opened.store) << opened.message;
    // Prefs gets a bare pointer while opened keeps the ownership, so it has to be taken out again
    // before opened goes out of scope.
    Prefs::Install(opened.store.get());
    SavePrefs::SeedNumber = -1;
    testing::internal::CaptureStderr();
    SavePrefs::SetLevelSeed();
    std::string err = testing::internal::GetCapturedStderr();
    // Still 7 and not the 1 of a reset, although the level's own write was accepted.
    EXPECT_EQ(opened.store->Get(SavePrefs::LevelPrefsName()), 7);
    EXPECT_EQ(opened.store->Get(SavePrefs::CoinsPrefsName()), 4);
    // The message must name both keys, since neither of them was stored.
    EXPECT_NE(err.find("CurrentLevel, PlayerCoins"), std::string::npos) << err;
    Prefs::Install(nullptr);
    // SeedNumber outlives the test, so it goes back to the setting of a normal launch.
    SavePrefs::SeedNumber = 0;
}
