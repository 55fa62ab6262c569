// The shipped level's settings screen and sounds, played in this process with an audio service
// that has no device (it still records what it was asked to play) and a vibration that counts
// its pulses. Everything the player does is a tap where the widget is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/Dump.h"
#include "e2e/ShippedGame.h"
#include "app/RegisterGame.h"
#include "bot/Bot.h"
#include "platform/audio/Audio.h"
#include "platform/audio/Vibration.h"
#include "platform/core/EventLog.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/Faults.h"
#include "platform/data/SceneLoader.h"
#include "platform/input/Pointer.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetRect.h"
#include "settings/AIOptions.h"
#include "settings/AIOptionsLoader.h"

namespace {

using platform::Prefs;

// Plays the settings screen, the reset and the bot's sounds on the shipped level, stepping the
// scene frame by frame. ShippedGame puts the audio and vibration services into the scene once and
// keeps plain pointers to them, so a test can compare three places after a tap: the label on
// screen, the value in Prefs and the state of the live service. Prefs is static and the
// constructor does not clear it, so a test clears it first, stores any starting values and only
// then builds the game. A reload runs Load again on the same scene, and the services stay.
constexpr float kFrame = 0.02f;

// The stored level, drawn, with an audio service that has no device and a vibration that
// counts its pulses; the store is left as the test made it.
struct ShippedGame : e2e::ShippedLevelGame {
    platform::Audio* audio = nullptr;
    platform::Vibration* vibration = nullptr;

    explicit ShippedGame(bool withBot = false)
        : ShippedLevelGame(WithFeedback(withBot)) {
        audio = scene.FindService<platform::Audio>();
        vibration = scene.FindService<platform::Vibration>();
    }

    static Setup WithFeedback(bool withBot) {
        Setup setup = Setup::StoredLevel(withBot, /*clearStore=*/false);
        setup.services = &AddFeedback;
        return setup;
    }
    static void AddFeedback(platform::Scene& s) {
        s.SetService(std::make_shared<platform::Audio>(s));
        s.SetService(std::make_shared<platform::Vibration>(false));
    }
    void Run(float seconds) { ShippedLevelGame::Run(seconds, kFrame); }
    bool Shown(const char* id) {
        platform::SceneObject* object = scene.FindById(id);
        return object && object->ActiveInHierarchy();
    }
    // Taps the widget where it is drawn, then lets a few frames run.
    void Tap(const char* id) {
        ASSERT_TRUE(Shown(id)) << id << " is not shown";
        auto* rect = scene.FindById(id)->GetComponent<platform::WidgetRect>();
        auto& pointer = scene.Service<platform::Pointer>();
        pointer.FeedDown(rect->ScreenRect().Centre());
        scene.Frame(kFrame);
        pointer.FeedUp();
        Run(0.1f);
    }
    std::string TextOf(const char* id) { return scene.FindById(id)->GetComponent<platform::Text>()->text; }
    std::string Screen() { return game::BuildLevelDump(registry, scene)["ui"]["screen"]; }
};

TEST(ShippedSettings, TheMainMenusSettingsStoreAndApplyEachChangeAtOnce) {
    Prefs::ClearMemory();
    ShippedGame game;
    game.Run(0.2f);
    ASSERT_TRUE(game.Shown("menuSettingsButton"));
    game.Tap("menuSettingsButton");
    ASSERT_TRUE(game.Shown("settingsScreen"));
    EXPECT_FALSE(game.Shown("menuSettingsButton"));
    EXPECT_EQ(game.TextOf("sfxValue"), "80");
    EXPECT_EQ(game.TextOf("vibrationValue"), "ON");
    EXPECT_EQ(game.TextOf("shadowsValue"), "ON");

    struct Step {
        const char* button;
        const char* key;
        int stored;
        const char* label;
        const char* labelId;
    };
    // The order matters, as each step starts from what the one before left: effects go 80, 70, 60,
    // music reaches 100 and stays there, and shadows switch off, on and off again, ending at 0.
    const Step steps[] = {
        {"sfxDownButton", "SfxVolume", 70, "70", "sfxValue"},
        {"sfxDownButton", "SfxVolume", 60, "60", "sfxValue"},
        {"musicUpButton", "MusicVolume", 90, "90", "musicValue"},
        {"musicUpButton", "MusicVolume", 100, "100", "musicValue"},
        {"musicUpButton", "MusicVolume", 100, "100", "musicValue"},  // no higher than 100
        {"vibrationButton", "Vibration", 0, "OFF", "vibrationValue"},
        {"shadowsButton", "Shadows", 0, "OFF", "shadowsValue"},
        {"shadowsButton", "Shadows", 1, "ON", "shadowsValue"},
        {"shadowsButton", "Shadows", 0, "OFF", "shadowsValue"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.button) + " -> " + step.label);
        game.Tap(step.button);
        // The fallback of -1 is no valid setting, so a key that was never written cannot pass for
        // a stored 0.
        EXPECT_EQ(Prefs::GetInt(step.key, -1), step.stored);
        EXPECT_EQ(game.TextOf(step.labelId), step.label);
    }
    EXPECT_EQ(game.audio->SfxVolume(), 60);
    EXPECT_EQ(game.audio->MusicVolume(), 100);
    EXPECT_FALSE(game.vibration->Enabled());
    const nlohmann::json settings = game::BuildLevelDump(game.registry, game.scene)["settings"];
    EXPECT_EQ(settings, nlohmann::json({{"sfxVolume", 60}, {"musicVolume", 100}, {"vibration", 0}, {"shadows", 0}}));

    game.Tap("settingsBackButton");
    EXPECT_FALSE(game.Shown("settingsScreen"));
    EXPECT_TRUE(game.Shown("menuSettingsButton"));
    EXPECT_EQ(game.Screen(), "main") << "a press on the settings did not start play";
    // A reload (the next attempt) keeps them and applies them again.
    game.scene.RequestReload();
    game.Run(0.1f);
    // Load does not replace the services, so the pointer still reaches the same audio object after
    // the reload.
    EXPECT_EQ(game.audio->SfxVolume(), 60);
    EXPECT_FALSE(game.vibration->Enabled());
    EXPECT_EQ(Prefs::GetInt("Shadows", -1), 0);
}

TEST(ShippedSettings, AResetFromThePauseMenuAsksFirstThenStoresLevel1WithNoCoinsAndPlaysIt) {
    Prefs::ClearMemory();
    // Level 5 and 30 coins differ from the 1 and 0 a reset stores, so both the refusal and the
    // reset can be told from the stored values.
    Prefs::SetInts({{"CurrentLevel", 5}, {"PlayerCoins", 30}});
    ShippedGame game;
    game.Run(0.1f);
    ASSERT_EQ(game.TextOf("levelLabel"), "LEVEL 5");
    auto& pointer = game.scene.Service<platform::Pointer>();
    pointer.FeedDown({270, 300});
    game.scene.Frame(kFrame);
    pointer.FeedUp();
    game.Run(1.0f);
    ASSERT_EQ(game.Screen(), "play");
    game.Tap("pauseButton");
    game.Run(0.5f);
    game.Tap("pauseSettingsButton");
    ASSERT_TRUE(game.Shown("settingsScreen"));

    game.Tap("resetButton");
    EXPECT_TRUE(game.Shown("resetConfirmRow"));
    EXPECT_FALSE(game.Shown("resetButton"));
    // Answering no must leave both stored values alone; the same button is then pressed again to
    // take the other answer.
    game.Tap("resetNoButton");
    EXPECT_FALSE(game.Shown("resetConfirmRow"));
    EXPECT_EQ(Prefs::GetInt("CurrentLevel"), 5);
    EXPECT_EQ(Prefs::GetInt("PlayerCoins"), 30);

    game.Tap("resetButton");
    game.Tap("resetYesButton");
    // Read before the longer run below, so the values must be stored within the tap's own few
    // frames and not after the reload.
    EXPECT_EQ(Prefs::GetInt("CurrentLevel"), 1);
    EXPECT_EQ(Prefs::GetInt("PlayerCoins"), 0);
    game.Run(1.0f);
    EXPECT_EQ(game.scene.LoadCount(), 2);
    EXPECT_EQ(game.TextOf("levelLabel"), "LEVEL 1");
    EXPECT_EQ(game.TextOf("walletCount"), "0");
    EXPECT_EQ(game.Screen(), "main");
    EXPECT_FALSE(game.scene.IsPaused()) << "the new attempt starts unpaused";
}

TEST(ShippedSettings, TheBotsPlayIsHeardAndFeltCoinsRisingWithinAPack) {
    Prefs::ClearMemory();
    Prefs::SetInt("CurrentLevel", 3);  // on level 3 the bot's first coin lands before it takes another
    ShippedGame game(/*withBot=*/true);
    // A reference to the log's own list, so coinsLogged sees entries added later; begin and end
    // are taken anew on each call because a growing list may move its elements.
    const auto& events = game.scene.FindService<platform::EventLog>()->Events();
    auto coinsLogged = [&] { return std::count_if(events.begin(), events.end(), [](const auto& e) { return e.kind == "coin"; }); };
    // Stops on the very frame the first coin is logged, since the checks below need it still in
    // flight. The limit of 1000 frames is 20 s of game time.
    for (int frame = 0; frame < 1000 && coinsLogged() == 0; ++frame) game.scene.Frame(kFrame);
    ASSERT_EQ(coinsLogged(), 1);
    // The first coin flies to the wallet: the wallet's label has the total, the counter drawn in
    // its place the count before it until the coin arrives; then the label shows again.
    EXPECT_EQ(game.TextOf("walletCount"), "1");
    ASSERT_TRUE(game.Shown("walletCounter"));
    EXPECT_EQ(game.TextOf("walletCounter"), "0");
    auto* label = game.scene.FindById("walletCount")->GetComponent<platform::Text>();
    // The label is hidden by its alpha alone, so its text can already hold the new total while the
    // counter shows the old one.
    EXPECT_EQ(label->colour.a, 0.0f);
    game.Run(0.5f);
    EXPECT_EQ(label->colour.a, 1.0f);
    // If the bot took another coin in that half second, the counter may rightly be showing again,
    // so it must be gone only while the log still has one coin.
    EXPECT_FALSE(game.Shown("walletCounter") && coinsLogged() == 1);

    const auto& played = game.audio->Played();
    auto count = [&](const std::string& name) { return std::count(played.begin(), played.end(), name); };
    // More coins, a book taken and vanished, its ghost fleeing; a second coin of one pack.
    game.Run(11.0f);
    // When a second coin of a pack falls depends on the bot's path, so the wait goes on by whole
    // seconds, 30 at most, until it is heard.
    for (int second = 0; second < 30 && count("coin1") == 0; ++second) game.Run(1.0f);
    EXPECT_EQ(game.audio->Music(), "musicPlay");
    EXPECT_GT(count("step"), 10);
    EXPECT_GT(count("coin0"), 0);
    EXPECT_GT(count("coin1"), 0) << "no coin sounded higher than the first of its pack";
    EXPECT_GT(count("book"), 0);
    EXPECT_GT(count("vanish"), 0);
    EXPECT_GT(count("flee"), 0);
    int coins = 0;
    for (const auto& e : game.scene.FindService<platform::EventLog>()->Events()) coins += e.kind == "coin";
    int coinSounds = 0;
    // rfind from position 0 matches only at the start of the name, so coin0, coin1 and higher ones
    // all count. One sound per logged coin is required, while pulses may be more, as other events
    // can add theirs.
    for (const std::string& name : played) coinSounds += name.rfind("coin", 0) == 0;
    EXPECT_EQ(coinSounds, coins);
    EXPECT_GE(game.vibration->Pulses(), static_cast<std::uint64_t>(coins));
}

}  // namespace

// The scene holds the tuning of the level in force, band values included, and a reload into
// another band's level replaces it.
TEST(ShippedSettings, TheScenesTuningIsTheLevelsAndEachReloadTakesTheNewLevels) {
    Prefs::ClearMemory();
    ShippedGame game;
    game.Run(0.2f);
    auto check = [&game]() -> float {
        const game::AIOptions& inForce = game.scene.Service<game::AIOptions>();
        const auto* loader = game.scene.FindComponent<game::AIOptionsLoader>(true);
        EXPECT_NE(loader, nullptr);
        // The lambda returns a float, so ASSERT, which returns nothing, cannot be used; this
        // return keeps the null loader from being read.
        if (!loader) return 0.0f;
        EXPECT_EQ(inForce.EnemyChaseSpeed, loader->Values().EnemyChaseSpeed);
        EXPECT_EQ(inForce.Calm.TimeToCurious, loader->Values().Calm.TimeToCurious);
        EXPECT_EQ(inForce.Calm.RangeOfView, loader->Values().Calm.RangeOfView);
        return inForce.Calm.RangeOfView;
    };
    // Kept as a plain number, so the reload cannot change it before the last comparison.
    const float firstRange = check();
    // Stored before the reload is asked for, because the level to play is read from the store as
    // the scene loads.
    Prefs::SetInt("CurrentLevel", 20);
    game.scene.RequestReload();
    game.Run(0.2f);
    EXPECT_EQ(game.scene.LoadCount(), 2);
    EXPECT_NE(check(), firstRange) << "level 20's band sees farther than level 1's";
}
