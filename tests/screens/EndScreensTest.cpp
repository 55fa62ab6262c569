// Victory, defeat and the load-level buttons on a miniature level: when each screen shows,
// what it stops, when the level advances and is stored, and when the level reloads.
#include <gtest/gtest.h>

#include "ScreensFixture.h"

namespace {

using namespace screenstest;
using game::SavePrefs;
using platform::Prefs;

// Puts each test in play on a fresh scene: SetUp runs three frames, one of its own and one each in
// Press and Release.
class EndScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A normal launch of stored level 4.
        Prefs::ClearMemory();
        Prefs::SetInt(SavePrefs::LevelPrefsName(), 4);
        // SeedNumber is static, so a value from an earlier test would survive without this. The
        // stored level is set first, so SetLevelSeed runs with 4 in place.
        SavePrefs::SeedNumber = 0;
        SavePrefs::SetLevelSeed();
        s = std::make_unique<ScreensScene>();
        s->scene.SetReloader([this](platform::Scene&) { ++reloads; });
        s->scene.Frame(kStep);
        s->Press(*s->substrate);
        s->Release();
    }
    void TearDown() override { Prefs::ClearMemory(); }

    // A pointer rather than a plain member, which would be constructed before SetUp has stored the
    // level.
    std::unique_ptr<ScreensScene> s;
    int reloads = 0;
};

TEST_F(EndScreensTest, TheLastListedDeathWinsAndStoresTheNextLevelThenTheScreenShowsHalfASecondLater) {
    for (int i = 0; i < 3; ++i) s->wallet->AddCoin();
    s->ghosts[0]->Death();
    // If a repeated report lowered the count again, it would reach 0 here and win the level with
    // ghosts[1] still alive.
    s->victory->EnableVictoryMenu(*s->ghosts[0]);  // reported again: no longer listed
    EXPECT_EQ(s->victory->GhostsLeft(), 1u);
    s->ghosts[1]->Death();
    EXPECT_EQ(s->victory->GhostsLeft(), 0u);
    EXPECT_EQ(Prefs::GetInt(SavePrefs::LevelPrefsName()), 5) << "stored at the last catch";
    EXPECT_EQ(s->CountEvents("levelStored"), 1);
    EXPECT_EQ(SavePrefs::SeedNumber, 4);
    // The two runs bracket the half second with a margin of two steps, so rounding to frames
    // cannot decide the result.
    s->Run(0.5f - 2 * kStep);
    EXPECT_FALSE(s->victoryScreen->ActiveSelf());
    s->Run(2 * kStep);
    EXPECT_TRUE(s->victoryScreen->ActiveSelf());
    EXPECT_FALSE(s->controller->Enabled());
    EXPECT_EQ(s->victoryCoins->text, "3") << "the coins of this attempt";
    EXPECT_EQ(s->wallet->TempCoinsAmount(), 0);
    EXPECT_EQ(SavePrefs::SeedNumber, 4);
    s->Run(kAppearLength + kStep);
    // The stored level is already 5 from the last catch, while SeedNumber follows only after the
    // appear length. The stored value must then stay 5; a second store would add another event.
    EXPECT_EQ(SavePrefs::SeedNumber, 5);
    EXPECT_EQ(Prefs::GetInt(SavePrefs::LevelPrefsName()), 5);
    EXPECT_EQ(s->CountEvents("levelStored"), 1);
    // The pause button was sent out at the death.
    EXPECT_LT(s->PauseButtonAt().x, 0.0f);
}

TEST_F(EndScreensTest, AReloadBeforeTheAppearAnimationRanStillStoresTheAdvanceOnce) {
    s->ghosts[0]->Death();
    s->ghosts[1]->Death();
    s->Run(0.5f + kStep);
    ASSERT_TRUE(s->victoryScreen->ActiveSelf());
    // Only one step past the delay, so most of the 0.4 s appear animation is still to come.
    s->scene.RequestReload();
    s->scene.Frame(kStep);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(SavePrefs::SeedNumber, 5);
    EXPECT_EQ(Prefs::GetInt(SavePrefs::LevelPrefsName()), 5);
}

TEST_F(EndScreensTest, ADefeatShowsItsScreenHalfASecondLaterAndKeepsTheLevel) {
    s->wallet->AddCoin();
    s->player->Death();
    s->Run(0.5f - 2 * kStep);
    EXPECT_FALSE(s->defeatScreen->ActiveSelf());
    s->Run(2 * kStep);
    EXPECT_TRUE(s->defeatScreen->ActiveSelf());
    EXPECT_EQ(s->defeatCoins->text, "1");
    // Longer than the appear length, after which a victory would have raised SeedNumber to 5.
    s->Run(1.0f);
    EXPECT_EQ(SavePrefs::SeedNumber, 4);
    EXPECT_EQ(Prefs::GetInt(SavePrefs::LevelPrefsName()), 4);
}

TEST_F(EndScreensTest, ALoadLevelClickSlidesTheBookBarOutAndReloadsAfterTwiceTheDisappearLength) {
    s->player->Death();
    s->Run(0.6f);
    // Measured rather than assumed, since the slide-in stops short of its target.
    const float books = s->BooksAt().y;
    s->Click(*s->defeatLoad);
    s->Run(2 * kDisappearLength - 2 * kStep);
    EXPECT_EQ(reloads, 0);
    EXPECT_GT(s->BooksAt().y, books) << "the book bar slides up and out";
    s->Run(2 * kStep);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(SavePrefs::SeedNumber, 4);
}

}  // namespace
