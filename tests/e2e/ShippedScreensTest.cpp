// The shipped level's end screens, played in this process. Until the ghosts can be caught by
// play, a ghost dies the way every catch ends: through its UnitInfo::Death. Everything else is
// what a player does: taps on the widgets where they are drawn.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/Dump.h"
#include "e2e/ShippedGame.h"
#include "app/RegisterGame.h"
#include "bot/Bot.h"
#include "platform/core/EventLog.h"
#include "platform/core/Scene.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/Faults.h"
#include "platform/data/SceneLoader.h"
#include "platform/input/Pointer.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Visual.h"
#include "platform/ui/WidgetRect.h"
#include "screens/LoadLevelButton.h"
#include "settings/SavePrefs.h"
#include "units/UnitInfo.h"
#include "world/CoinsHandler.h"
#include "world/CoinsUI.h"

namespace {

using game::SavePrefs;
using nlohmann::json;
using platform::Prefs;

// At this step Run(0.46f) is 23 frames and Run(0.06f) is 3, so the two together end at 0.52 s. The
// tests use that pair to bracket the half second before an end screen.
constexpr float kFrame = 0.02f;

// The stored level, drawn, with the screens' own taps and counts.
struct ShippedGame : e2e::ShippedLevelGame {
    // The base constructor already loads the level, so whatever a test wants in the store has to
    // be there before this runs, with clearStore false to keep it.
    explicit ShippedGame(bool withBot = false, bool clearStore = true)
        : ShippedLevelGame(Setup::StoredLevel(withBot, clearStore)) {}

    // Hides the two-argument Run of the base, hence the qualified call.
    void Run(float seconds) { ShippedLevelGame::Run(seconds, kFrame); }
    // Builds a new report on each call, so a result describes the moment it was asked for and
    // doesn't follow later frames.
    json Ui() { return game::BuildLevelDump(registry, scene)["ui"]; }
    // Press and release are both fed before the single frame that handles them. A tap therefore
    // also moves the game on by 0.02 s, which counts in tight timings.
    void TapAt(platform::Vec2 at) {
        auto& pointer = scene.Service<platform::Pointer>();
        pointer.FeedDown(at);
        pointer.FeedUp();
        scene.Frame(kFrame);
    }
    // Taps the shown load-level button, where it is drawn.
    void TapLoadLevel() {
        for (auto* button : scene.FindComponents<game::LoadLevelButton>()) {
            // Leaves after the first tap: the frame it ran may have changed the scene, so the rest
            // of the list is not touched.
            TapAt(button->GetComponent<platform::WidgetRect>()->ScreenRect().Centre());
            return;
        }
        // Marks the test as failed but lets it run on.
        ADD_FAILURE() << "no load-level button is shown";
    }
    // Unlike the base's Player, this doesn't ask for inactive units. Callers use the result
    // unchecked, so after a Death they ask again only once the level has reloaded.
    game::UnitInfo* Player() {
        for (auto* unit : scene.FindComponents<game::UnitInfo>()) {
            if (unit->isPlayer) return unit;
        }
        return nullptr;
    }
    // Every unit that isn't the player counts as a ghost. No frame runs here, so what a test reads
    // straight afterwards was done inside the Death calls themselves.
    void KillEveryGhost() {
        for (auto* unit : scene.FindComponents<game::UnitInfo>()) {
            if (!unit->isPlayer) unit->Death();
        }
    }
    // Counts over the whole log, which carries on through reloads, so the events of earlier
    // attempts are included.
    int Count(const std::string& kind) const {
        int n = 0;
        for (const auto& e : scene.FindService<platform::EventLog>()->Events()) n += e.kind == kind;
        return n;
    }
};

// Starts from an empty store, so level 1 is played and the win stores 2.
TEST(ShippedScreens, TheLastCatchStoresTheNextLevelAndShowsTheVictoryHalfASecondLaterWithTheCoins) {
    ShippedGame game;
    game.Run(0.1f);
    game.TapAt({270, 480});
    game.Run(1.2f);  // the ghosts are out
    ASSERT_EQ(game.Ui()["screen"], "play");
    game::CoinsHandler* wallet = game.Player()->GetComponent<game::CoinsHandler>();
    ASSERT_NE(wallet, nullptr);
    wallet->AddCoin();
    wallet->AddCoin();

    game.KillEveryGhost();
    // Certain at the last catch, so stored there: quitting now keeps the win.
    EXPECT_EQ(Prefs::GetInt(SavePrefs::LevelPrefsName()), 2);
    EXPECT_EQ(game.Count("levelStored"), 1);
    // 23 frames after the catch the play screen must still be up; the 3 frames that follow cross
    // the half second.
    game.Run(0.46f);
    EXPECT_EQ(game.Ui()["screen"], "play");
    game.Run(0.06f);
    EXPECT_EQ(game.Ui()["screen"], "victory");
    auto* count = game.scene.FindById("victoryCoinsCount")->GetComponent<platform::Text>();
    EXPECT_EQ(count->text, "2");
    // A negative coordinate means the button has moved out past the screen's edge.
    EXPECT_LT(game.Ui()["pauseButton"][0].get<double>(), 0.0);

    game.Run(0.5f);  // the appear animation has run
    // Asked again because showing the victory screen must not advance the level a second time:
    // still 2 and not 3, with one event logged.
    EXPECT_EQ(Prefs::GetInt(SavePrefs::LevelPrefsName()), 2);
    EXPECT_EQ(game.Count("levelStored"), 1);

    game.TapLoadLevel();
    game.Run(0.7f);
    // The load made by the constructor is the first, so 2 means exactly one reload.
    EXPECT_EQ(game.scene.LoadCount(), 2);
    EXPECT_EQ(SavePrefs::SeedNumber, 2);
    EXPECT_EQ(game.Ui()["levelLabel"], "LEVEL 2");
    EXPECT_EQ(game.Ui()["screen"], "main");
}

TEST(ShippedScreens, AVictoryOnTheLargestLevelNumberStaysOnIt) {
    // Order matters: the store is emptied and filled first, then the game is built without
    // clearing it, since its constructor reads the level.
    Prefs::ClearMemory();
    Prefs::SetInt(SavePrefs::LevelPrefsName(), std::numeric_limits<int>::max());
    ShippedGame game(/*withBot=*/false, /*clearStore=*/false);
    game.Run(0.1f);
    EXPECT_EQ(game.Ui()["levelLabel"], "LEVEL 2147483647");
    game.TapAt({270, 480});
    game.Run(1.2f);
    game.KillEveryGhost();
    game.Run(1.5f);
    EXPECT_EQ(game.Ui()["screen"], "victory");
    // One more than this value doesn't fit an int, so the next level has to stay at 2147483647.
    EXPECT_EQ(SavePrefs::SeedNumber, std::numeric_limits<int>::max());
    EXPECT_EQ(Prefs::GetInt(SavePrefs::LevelPrefsName()), std::numeric_limits<int>::max());
}

TEST(ShippedScreens, ADefeatKeepsTheStoredLevelAndTheCoinsSurviveTheReload) {
    ShippedGame game;
    game.Run(0.1f);
    game.TapAt({270, 480});
    game.Run(0.5f);
    game::CoinsHandler* wallet = game.Player()->GetComponent<game::CoinsHandler>();
    for (int i = 0; i < 3; ++i) wallet->AddCoin();

    game.Player()->Death();
    game.Run(0.46f);
    EXPECT_EQ(game.Ui()["screen"], "play");
    game.Run(0.06f);
    EXPECT_EQ(game.Ui()["screen"], "defeat");
    EXPECT_EQ(game.scene.FindById("defeatCoinsCount")->GetComponent<platform::Text>()->text, "3");
    game.Run(0.6f);
    game.TapLoadLevel();
    game.Run(0.7f);
    EXPECT_EQ(game.scene.LoadCount(), 2);
    EXPECT_EQ(SavePrefs::SeedNumber, 1);
    // Stronger than comparing values: the key must be absent, so level 1 above comes from the
    // default.
    EXPECT_FALSE(Prefs::HasKey(SavePrefs::LevelPrefsName())) << "a defeat stores no level";
    EXPECT_EQ(Prefs::GetInt(SavePrefs::CoinsPrefsName()), 3);
    // The player is looked up anew because the reload rebuilt the level; the wallet pointer from
    // before it is not used again.
    EXPECT_EQ(game.Player()->GetComponent<game::CoinsHandler>()->CoinsAmount(), 3);
    EXPECT_EQ(game.Ui()["screen"], "main");
}

TEST(ShippedScreens, TheBotStartsEachAttemptAndTapsTheEndScreensOnToTheNextLevel) {
    ShippedGame game(/*withBot=*/true);
    game.Run(0.5f);
    EXPECT_EQ(game.Ui()["screen"], "play") << "the bot's first press lands on the substrate";
    game.Run(1.0f);
    game.Player()->Death();
    // Long enough for the defeat screen to appear, the bot to press its button, the level to
    // reload and the bot to start play again.
    game.Run(3.0f);
    EXPECT_EQ(game.scene.LoadCount(), 2) << "the bot tapped the defeat screen's button";
    EXPECT_EQ(SavePrefs::SeedNumber, 1);
    EXPECT_EQ(game.Ui()["screen"], "play");

    // The ghosts need about a second to come out, and KillEveryGhost reaches only the units found
    // at that moment.
    game.Run(1.2f);
    game.KillEveryGhost();
    game.Run(3.5f);
    EXPECT_EQ(game.scene.LoadCount(), 3) << "and the victory screen's";
    EXPECT_EQ(SavePrefs::SeedNumber, 2);
    EXPECT_EQ(Prefs::GetInt(SavePrefs::LevelPrefsName()), 2);
    EXPECT_EQ(game.Ui()["screen"], "play");
}

}  // namespace

namespace {

// Every widget on screen lies inside the safe area (the full-screen touch canvas aside), no
// text is cut short, and no two texts of one canvas draw over each other.
void ExpectReadable(platform::Scene& scene, const std::string& state) {
    SCOPED_TRACE(state);
    auto& ui = scene.Service<platform::UiSystem>();
    const platform::Rect screen{{0, 0}, ui.ScreenSize()};
    const platform::Rect safe = ui.SafeArea();
    std::vector<platform::Visual*> visuals;
    ui.CollectVisuals(visuals);
    std::vector<std::pair<const platform::Canvas*, const platform::Text*>> texts;
    for (platform::Visual* visual : visuals) {
        const platform::WidgetRect* rect = visual->GetWidgetRect();
        const platform::Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
        if (!canvas || !canvas->fitSafeArea) continue;
        const platform::Rect on = rect->ScreenRect();
        // A widget only partly off the screen still overlaps it, so it goes on to the check below
        // and fails there.
        if (!on.Overlaps(screen)) continue;  // slid out of view
        EXPECT_TRUE(safe.ContainsRect(on)) << visual->Object().Name() << " leaves the safe area";
        if (const auto* text = dynamic_cast<const platform::Text*>(visual); text && !text->text.empty()) {
            EXPECT_FALSE(text->Layout().clipped) << visual->Object().Name() << " is cut short: " << text->text;
            texts.emplace_back(canvas, text);
        }
    }
    // Starting j after i compares each pair once: three texts give 0-1, 0-2 and 1-2.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            if (texts[i].first != texts[j].first) continue;
            // Compares the drawn ink, not the widgets' boxes, so boxes may overlap while their
            // letters stay apart.
            EXPECT_FALSE(texts[i].second->InkScreenRect().Overlaps(texts[j].second->InkScreenRect()))
                << texts[i].second->Object().Name() << " and " << texts[j].second->Object().Name() << " overlap";
        }
    }
}

}  // namespace

TEST(ShippedScreens, TextsNeverOverlapOrLeaveTheSafeAreaInPortraitAndLandscape) {
    struct Case {
        const char* name;
        int width, height;
        platform::SafeAreaInsets insets;
    };
    const Case cases[] = {{"portrait", 540, 960, {0, 34, 0, 48}}, {"landscape", 960, 540, {48, 21, 48, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each ending gets a new game, so the two screen shapes make four runs, each from an empty
        // store.
        for (bool defeat : {false, true}) {
            ShippedGame game;
            // The constructor sets 540 x 960, so the size of the case has to be set after it and
            // before the first frame.
            game.scene.Service<platform::Pointer>().SetScreenSize(c.width, c.height);
            game.scene.Service<platform::UiSystem>().SetSafeAreaInsets(c.insets);
            game.Run(0.1f);
            ExpectReadable(game.scene, "main");
            game.TapAt({c.width * 0.5f, c.height * 0.5f});
            game.Run(1.2f);
            ExpectReadable(game.scene, "play");
            if (defeat) {
                game.Player()->Death();
            } else {
                auto* pause = game.scene.FindById("pauseButton")->GetComponent<platform::WidgetRect>();
                game.TapAt(pause->ScreenRect().Centre());
                game.Run(0.6f);
                ExpectReadable(game.scene, "paused");
                game.TapAt(game.scene.FindById("resumeButton")->GetComponent<platform::WidgetRect>()->ScreenRect().Centre());
                game.Run(0.5f);
                game.KillEveryGhost();
            }
            // Covers the half-second delay and leaves about a second for the screen to finish
            // appearing before it is measured.
            game.Run(1.5f);
            // An assert, since checking the layout of the wrong screen would tell nothing; a
            // failure here ends the whole test, later cases included.
            ASSERT_EQ(game.Ui()["screen"], defeat ? "defeat" : "victory");
            ExpectReadable(game.scene, defeat ? "defeat" : "victory");
        }
    }
}
