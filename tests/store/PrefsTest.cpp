#include "platform/store/Prefs.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(opened.store->Get("CurrentLevel"), 3);

    Prefs::Install(nullptr);
    EXPECT_FALSE(Prefs::HasKey("PlayerCoins"));
    EXPECT_EQ(opened.store->Get("PlayerCoins"), 11);
}
