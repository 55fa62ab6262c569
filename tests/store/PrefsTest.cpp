/*
 * Checks how Prefs routes reads and sets between process-wide memory, a hold and an installed
 * store. Prefs is static, so what one test leaves in it reaches the next; installing null drops
 * the values in memory and detaches the store. Prefs gets a raw pointer while the test's `opened`
 * keeps ownership, so the tests install null before `opened` goes out of scope.
 */
#include "platform/store/Prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/store/Store.h"
#include "store/TempDir.h"

using platform::Prefs;
using platform::Store;

TEST(Prefs, KeepsValuesInMemoryWhenNoStoreIsInstalled) {
    Prefs::Install(nullptr);
    EXPECT_FALSE(Prefs::HasKey("CurrentLevel"));
    EXPECT_EQ(Prefs::GetInt("CurrentLevel", 1), 1);
    EXPECT_TRUE(Prefs::SetInt("CurrentLevel", 4));
    EXPECT_TRUE(Prefs::HasKey("CurrentLevel"));
    EXPECT_EQ(Prefs::GetInt("CurrentLevel"), 4);
    // A second install of null is not a no-op: the 4 held in memory is gone afterwards.
    Prefs::Install(nullptr);
    EXPECT_FALSE(Prefs::HasKey("CurrentLevel"));
}

TEST(Prefs, ReadsAndWritesTheInstalledStore) {
    testutil::TempDir dir;
    auto opened = Store::Open(dir / "progress.db");
    ASSERT_TRUE(opened.store) << opened.message;
    ASSERT_TRUE(opened.store->SetInt("PlayerCoins", 11));

    Prefs::SetInt("CurrentLevel", 99);  // in memory, must not leak into the store
    Prefs::Install(opened.store.get());
    EXPECT_EQ(Prefs::GetInt("PlayerCoins"), 11);
    EXPECT_FALSE(Prefs::HasKey("CurrentLevel"));
    EXPECT_TRUE(Prefs::SetInt("CurrentLevel", 3));
    // Read from the store itself rather than through Prefs, so this shows the 3 was passed on and
    // not just remembered.
    EXPECT_EQ(opened.store->Get("CurrentLevel"), 3);

    Prefs::Install(nullptr);
    EXPECT_FALSE(Prefs::HasKey("PlayerCoins"));
    EXPECT_EQ(opened.store->Get("PlayerCoins"), 11);
}

TEST(Prefs, HeldSetsReachTheStoreOnlyWhenKept) {
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept" : "dropped");
        // Declared before `opened`, so it is destroyed after it: the store closes its file before
        // the folder is removed.
        testutil::TempDir dir;
        auto opened = Store::Open(dir / "progress.db");
        ASSERT_TRUE(opened.store) << opened.message;
        ASSERT_TRUE(opened.store->SetInts({{"CurrentLevel", 7}, {"PlayerCoins", 4}}));
        Prefs::Install(opened.store.get());

        Prefs::Hold();
        EXPECT_TRUE(Prefs::SetInts({{"CurrentLevel", 1}, {"PlayerCoins", 0}}));
        EXPECT_TRUE(Prefs::SetInt("Extra", 5));
        EXPECT_EQ(Prefs::GetInt("CurrentLevel"), 1);  // the game reads what it set
        EXPECT_TRUE(Prefs::HasKey("Extra"));
        EXPECT_EQ(opened.store->Get("CurrentLevel"), 7);
        EXPECT_FALSE(opened.store->HasKey("Extra"));

        // Both outcomes return true. With keep, the store's 7 and 4 become 1 and 0 and Extra
        // appears; without it, all three held sets vanish.
        EXPECT_TRUE(Prefs::ReleaseHeld(keep));
        EXPECT_FALSE(Prefs::Holding());
        EXPECT_EQ(opened.store->Get("CurrentLevel"), keep ? 1 : 7);
        EXPECT_EQ(opened.store->Get("PlayerCoins"), keep ? 0 : 4);
        EXPECT_EQ(opened.store->HasKey("Extra"), keep);
        EXPECT_EQ(Prefs::GetInt("CurrentLevel"), keep ? 1 : 7);
        // After the hold, sets go straight to the store again.
        EXPECT_TRUE(Prefs::SetInt("CurrentLevel", 9));
        EXPECT_EQ(opened.store->Get("CurrentLevel"), 9);
        Prefs::Install(nullptr);
    }
}

TEST(Prefs, ASetTheStoreRefusedIsReadBackAndWrittenWithTheNextSet) {
    testutil::TempDir dir;
    const std::string path = dir / "progress.db";
    auto opened = Store::Open(path);
    ASSERT_TRUE(opened.store) << opened.message;
    Prefs::Install(opened.store.get());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's single write lock without changing anything, so the set below
    // is refused while reads still work.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    EXPECT_FALSE(Prefs::SetInt("PlayerCoins", 5));
    EXPECT_TRUE(Prefs::SaveFailing());
    EXPECT_EQ(Prefs::GetInt("PlayerCoins"), 5) << "the game goes on with what it set";
    EXPECT_FALSE(opened.store->HasKey("PlayerCoins"));
    EXPECT_FALSE(Prefs::FlushPending());

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // This one call writes two values: the refused 5 for PlayerCoins and the new 3.
    EXPECT_TRUE(Prefs::SetInt("CurrentLevel", 3));
    EXPECT_FALSE(Prefs::SaveFailing());
    EXPECT_EQ(opened.store->Get("PlayerCoins"), 5) << "written with the next set";
    EXPECT_EQ(opened.store->Get("CurrentLevel"), 3);
    // Nothing is waiting any more, and that counts as success.
    EXPECT_TRUE(Prefs::FlushPending());
    Prefs::Install(nullptr);
}
