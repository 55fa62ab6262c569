// The shipped level's controls, played in this process as a player touches the screen: a
// press on a button is the button's alone, a quick tap leaves no stick behind, and the back
// key pauses and resumes.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/Dump.h"
#include "app/RegisterGame.h"
#include "platform/core/EventLog.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/Faults.h"
#include "platform/data/SceneLoader.h"
#include "platform/input/BackKey.h"
#include "platform/input/Pointer.h"
#include "platform/store/Prefs.h"
#include "platform/ui/WidgetRect.h"
#include "settings/AIOptions.h"

namespace {

using nlohmann::json;

constexpr float kFrame = 0.02f;
const platform::Vec2 kSubstrate{270, 480};
const platform::Vec2 kPauseButton{66, 894};  // once slid in
const platform::Vec2 kResume{270, 550};

// Members are destroyed in reverse order, so the scene goes before the registry it was loaded
// with. Each test builds its own level, and no state passes from one test to the next through it.
struct ShippedLevel {
    platform::ComponentRegistry registry;
    platform::Scene scene;

    ShippedLevel() {
        // The preferences are reached through a static call, not through the scene, so they are
        // cleared here and again in the destructor to keep one test's values from the next.
        platform::Prefs::ClearMemory();
        game::RegisterGame(registry);
        scene.SetService(std::make_shared<platform::EventLog>(scene));
        scene.Service<platform::Pointer>().SetScreenSize(540, 960);
        std::ifstream in(std::string(HS_SOURCE_DIR) + "/data/level.json");
        std::stringstream text;
        text << in.rdbuf();
        platform::SceneLoader loader(registry);
        platform::Faults faults;
        // A fatal assertion cannot be used in a constructor, so a failed load is recorded with its
        // faults and the test body still runs.
        EXPECT_TRUE(loader.LoadText(text.str(), "level.json", scene, {}, faults)) << faults.Format();
    }
    ~ShippedLevel() { platform::Prefs::ClearMemory(); }

    void Run(float seconds) {
        // Adding 0.5 before the cast rounds to the nearest frame: 0.5 s gives 25 frames, and a
        // quotient that lands just under 25 in float arithmetic does not lose one.
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) scene.Frame(kFrame);
    }
    platform::Pointer& Pointer() { return scene.Service<platform::Pointer>(); }
    // Press and release are both fed before the one frame that handles them, so the game sees the
    // whole tap in a single frame.
    void Tap(platform::Vec2 at) {
        Pointer().FeedDown(at);
        Pointer().FeedUp();
        scene.Frame(kFrame);
    }
    void Back() {
        scene.Service<platform::BackKey>().FeedPress();
        scene.Frame(kFrame);
    }
    json Dump() { return game::BuildLevelDump(registry, scene); }
    std::string Screen() { return Dump()["ui"]["screen"]; }
    bool StickShown() { return scene.FindById("stickGraphic")->ActiveInHierarchy(); }
    // Plays until the pause button has slid in.
    void StartPlay() {
        Run(0.1f);
        Tap(kSubstrate);
        Run(0.5f);
        // A failed assertion here leaves only this helper; the calling test carries on.
        ASSERT_EQ(Screen(), "play");
    }
};

TEST(ShippedControls, APressHeldOnThePauseButtonNeitherShowsTheStickNorPullsTheCameraBack) {
    ShippedLevel level;
    level.StartPlay();
    // The dump is built afresh on each call, so these copies keep the values from before the press
    // for the exact comparisons below.
    const json camera = level.Dump()["camera"]["local"];
    const json player = level.Dump()["player"]["position"];

    level.Pointer().FeedDown(kPauseButton);
    level.Run(0.6f);  // longer than the camera's delay before it pulls back
    EXPECT_FALSE(level.StickShown());
    EXPECT_EQ(level.Dump()["camera"]["local"], camera);
    // The finger drifts by 4 pixels each way, to (70, 890), and lifts with no frame between; the
    // press must still count as a click.
    level.Pointer().FeedMove(kPauseButton + platform::Vec2(4, -4));
    level.Pointer().FeedUp();
    level.Run(0.6f);

    const json dump = level.Dump();
    EXPECT_EQ(dump["ui"]["screen"], "paused");
    EXPECT_FALSE(level.StickShown()) << "no stick ring over the pause menu";
    EXPECT_EQ(dump["camera"]["local"], camera);
    EXPECT_EQ(dump["player"]["position"], player);

    // The resume tap is the resume button's as well; the next press on the level steers again.
    level.Tap(kResume);
    level.Run(1.0f);
    EXPECT_EQ(level.Screen(), "play");
    EXPECT_FALSE(level.StickShown());
    level.Pointer().FeedDown(kSubstrate);
    // Unlike Tap, this runs a frame between press and release, so the stick can be seen while the
    // finger is down.
    level.scene.Frame(kFrame);
    EXPECT_TRUE(level.StickShown());
    level.Pointer().FeedUp();
    level.scene.Frame(kFrame);
    EXPECT_FALSE(level.StickShown());
}

TEST(ShippedControls, ATapWithinOneFrameHidesTheStickAgain) {
    ShippedLevel level;
    level.StartPlay();
    level.Tap(kSubstrate);
    EXPECT_FALSE(level.StickShown());
    // Looks again 25 frames later, in case the stick appears late.
    level.Run(0.5f);
    EXPECT_FALSE(level.StickShown());
}

TEST(ShippedControls, TheBackKeyPausesAndResumesPlayAndDoesNothingOnTheMainMenu) {
    ShippedLevel level;
    level.Run(0.2f);
    level.Back();
    level.Run(0.3f);
    EXPECT_EQ(level.Screen(), "main");
    EXPECT_FALSE(level.scene.IsPaused());

    level.Tap(kSubstrate);
    level.Run(0.5f);
    level.Back();
    EXPECT_EQ(level.Screen(), "paused");
    EXPECT_TRUE(level.scene.IsPaused());
    // Pausing is checked after the single frame of the key press, while resuming gets a full
    // second because the menu has to close first.
    level.Run(0.5f);
    level.Back();
    level.Run(1.0f);
    EXPECT_EQ(level.Screen(), "play");
    EXPECT_FALSE(level.scene.IsPaused());
}

}  // namespace

namespace {

// Every button of the shipped pause menu is an engine button: a press that slides off it
// before the release shows the pressed look, then leaves the button and the menu as they were.
TEST(ShippedControls, APressThatSlidesOffAPauseMenuButtonDoesNothing) {
    ShippedLevel level;
    level.StartPlay();
    level.Tap(kPauseButton);
    level.Run(1.0f);
    ASSERT_EQ(level.Screen(), "paused");
    for (const char* id : {"resumeButton", "mainMenuButton", "exitButton", "pauseSettingsButton"}) {
        SCOPED_TRACE(id);
        auto* rect = level.scene.FindById(id)->GetComponent<platform::WidgetRect>();
        ASSERT_NE(rect, nullptr);
        // Copied by value, since the pressed look moves the anchored position itself.
        const platform::Vec2 rest = rect->anchoredPosition;
        level.Pointer().FeedDown(rect->ScreenRect().Centre());
        level.scene.Frame(kFrame);
        EXPECT_NE(rect->anchoredPosition, rest) << "the press shows on the button";
        level.Pointer().FeedMove({270, 40});
        // This frame lets the button see the pointer leave before the release arrives.
        level.scene.Frame(kFrame);
        level.Pointer().FeedUp();
        // One second lets the button settle back and gives a wrongly started action time to show,
        // such as a reload that comes half a second after its click.
        level.Run(1.0f);
        EXPECT_EQ(level.Screen(), "paused");
        EXPECT_EQ(rect->anchoredPosition, rest);
        EXPECT_FALSE(level.scene.QuitRequested());
        EXPECT_FALSE(level.scene.FindById("settingsScreen")->ActiveSelf());
        int reloads = 0;
        // The log spans the whole run, so the count also covers the buttons tried earlier in the
        // loop.
        for (const auto& e : level.scene.FindService<platform::EventLog>()->Events()) reloads += e.kind == "reload";
        EXPECT_EQ(reloads, 0);
    }
    // A proper tap must still resume play after the four abandoned presses.
    level.Tap(level.scene.FindById("resumeButton")->GetComponent<platform::WidgetRect>()->ScreenRect().Centre());
    level.Run(1.0f);
    EXPECT_EQ(level.Screen(), "play");
}

}  // namespace
