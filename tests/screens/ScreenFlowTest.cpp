// The screen flow on a miniature level: where the pause button and the book bar rest and
// slide, what the substrate, the pause, resume and main-menu buttons do, and the pause flag.
#include <gtest/gtest.h>

#include "ScreensFixture.h"

namespace {

using namespace screenstest;

constexpr Vec2 kPauseShown{108, -24};
constexpr Vec2 kBooksShown{0, -190};

class ScreenFlowTest : public ::testing::Test {
protected:
    ScreensScene s;
};

TEST_F(ScreenFlowTest, StartsInTheMainMenuWithThePauseButtonAndTheBookBarSlidOut) {
    s.scene.Frame(kStep);
    EXPECT_EQ(s.PauseButtonAt(), Vec2(-60, kPauseShown.y));
    EXPECT_EQ(s.BooksAt(), Vec2(kBooksShown.x, 30));
    EXPECT_EQ(s.flow->ScreenName(), "main");
    // Slid out means out of view: neither widget reaches into the canvas.
    EXPECT_LE(s.pauseButton->GetComponent<platform::WidgetRect>()->ScreenRect().max.x, 0.0f);
    EXPECT_GE(s.booksBar->ScreenRect().min.y, 960.0f);
}

TEST_F(ScreenFlowTest, TheFirstPressSlidesBothInShortOfTheTargetAndLaterPressesChangeNothing) {
    s.scene.Frame(kStep);
    s.Press(*s.substrate);
    EXPECT_EQ(s.flow->ScreenName(), "play");
    s.Run(0.5f);
    // The slide ends at its last interpolated point, less than one increment short.
    const float pauseIncrement = 4.0f * kStep * (kPauseShown.x + 60.0f);
    const float booksIncrement = 4.5f * kStep * (30.0f - kBooksShown.y);
    EXPECT_LT(kPauseShown.x - s.PauseButtonAt().x, pauseIncrement);
    EXPECT_GE(kPauseShown.x - s.PauseButtonAt().x, 0.0f);
    EXPECT_LT(s.BooksAt().y - kBooksShown.y, booksIncrement);
    EXPECT_EQ(s.scene.RunningRoutineCount(), 0u);

    const Vec2 pause = s.PauseButtonAt();
    const Vec2 books = s.BooksAt();
    s.Release();
    s.Press(*s.substrate);
    EXPECT_EQ(s.scene.RunningRoutineCount(), 0u) << "a second press starts no slide";
    s.Run(0.3f);
    EXPECT_EQ(s.PauseButtonAt(), pause);
    EXPECT_EQ(s.BooksAt(), books);
    EXPECT_EQ(s.CountEvents("screen"), 2) << "main, then play once";
}

TEST_F(ScreenFlowTest, APauseClickMidSlideSlidesTheButtonOutFromWhereItIsAndFreezesAtOnce) {
    s.scene.Frame(kStep);
    s.Press(*s.substrate);
    s.Release();
    s.Run(0.1f);
    const float midway = s.PauseButtonAt().x;
    ASSERT_GT(midway, -60.0f);
    ASSERT_LT(midway, kPauseShown.x);

    s.Click(*s.pauseButton);
    EXPECT_TRUE(s.scene.IsPaused()) << "set at the click itself";
    EXPECT_EQ(s.agents[0]->Speed(), 0.0f);
    EXPECT_EQ(s.agents[1]->Speed(), 0.0f);
    EXPECT_FALSE(s.substrate->ActiveSelf());
    EXPECT_TRUE(s.pauseMenuScreen->ActiveSelf());
    EXPECT_EQ(s.flow->ScreenName(), "paused");
    EXPECT_LE(s.PauseButtonAt().x, midway) << "the slide-out starts where the slide-in stopped";
    s.Run(0.3f);
    EXPECT_LT(s.PauseButtonAt().x, -60.0f + 8.0f * kStep * (midway + 60.0f));
}

TEST_F(ScreenFlowTest, ResumeRestoresEveryAgentOnlyWhenTheClosingHasRunSevenTenths) {
    s.scene.Frame(kStep);
    s.Press(*s.substrate);
    s.Release();
    s.Click(*s.pauseButton);
    s.Run(0.3f);
    s.Click(*s.resumeButton);
    EXPECT_TRUE(s.substrate->ActiveSelf());
    const float closing = game::PauseMenu::kDisappearWaitShare * kDisappearLength;  // 0.21 s
    s.Run(closing - 2 * kStep);
    EXPECT_TRUE(s.scene.IsPaused());
    EXPECT_TRUE(s.pauseMenuScreen->ActiveSelf());
    s.Run(3 * kStep);
    EXPECT_FALSE(s.scene.IsPaused());
    EXPECT_FALSE(s.pauseMenuScreen->ActiveSelf());
    EXPECT_EQ(s.agents[0]->Speed(), 1.0f);
    EXPECT_EQ(s.agents[1]->Speed(), 2.0f);
    EXPECT_TRUE(s.pauseMenu->CurrentVelocities().empty());
    EXPECT_EQ(s.CountEvents("paused"), 1);
    EXPECT_EQ(s.CountEvents("resumed"), 1);
}

TEST_F(ScreenFlowTest, PausingAgainDuringTheClosingKeepsTheGameFrozenAndTheFirstSpeeds) {
    s.scene.Frame(kStep);
    s.Press(*s.substrate);
    s.Release();
    s.Click(*s.pauseButton);
    s.Run(0.3f);
    s.Click(*s.resumeButton);
    s.Run(0.1f);
    s.pauseMenu->CallPauseMenu();  // the closing routine is stopped before it resumes
    s.Run(0.5f);
    EXPECT_TRUE(s.scene.IsPaused());
    EXPECT_EQ(s.agents[1]->Speed(), 0.0f);
    s.pauseMenu->DisablePauseMenu();
    s.pauseMenu->DisablePauseMenu();  // a repeated request starts no second closing
    s.Run(0.5f);
    EXPECT_FALSE(s.scene.IsPaused());
    EXPECT_EQ(s.agents[0]->Speed(), 1.0f);
    EXPECT_EQ(s.agents[1]->Speed(), 2.0f);
}

TEST_F(ScreenFlowTest, TheMainMenuButtonReloadsHalfASecondAfterItsClick) {
    int reloads = 0;
    s.scene.SetReloader([&](platform::Scene&) { ++reloads; });
    s.scene.Frame(kStep);
    s.Press(*s.substrate);
    s.Release();
    s.Click(*s.pauseButton);
    s.Run(0.3f);
    s.Click(*s.mainMenuButton);
    EXPECT_EQ(s.flow->ScreenName(), "main");
    s.Run(0.5f - 2 * kStep);
    EXPECT_EQ(reloads, 0);
    s.Run(3 * kStep);
    EXPECT_EQ(reloads, 1);
}

TEST_F(ScreenFlowTest, ALevelNeverStartsWithThePauseFlagLeftSet) {
    // The pause state is the scene's, and a reload keeps the scene: one that comes before the
    // last closing completed finds it set, and the new level's pause menu clears it.
    s.scene.Frame(kStep);
    s.pauseMenu->CallPauseMenu();
    ASSERT_TRUE(s.scene.IsPaused());
    s.scene.SetReloader([](platform::Scene& scene) {
        scene.CreateObject("PauseMenu").AddComponent<game::PauseMenu>();
    });
    s.scene.ReloadNow();
    EXPECT_FALSE(s.scene.IsPaused());
}

TEST_F(ScreenFlowTest, GoingToTheBackgroundPausesDuringPlayOnly) {
    s.scene.Frame(kStep);
    s.flow->PauseForBackground();
    EXPECT_FALSE(s.scene.IsPaused()) << "the main menu has nothing to freeze";
    s.Press(*s.substrate);
    s.Release();
    s.flow->PauseForBackground();
    EXPECT_TRUE(s.scene.IsPaused());
    EXPECT_TRUE(s.pauseMenuScreen->ActiveSelf());
    EXPECT_EQ(s.flow->ScreenName(), "paused");
}

}  // namespace
