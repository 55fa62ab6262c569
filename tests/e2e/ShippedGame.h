#pragma once
// The shipped level played in this process, at a level of the test's choice (a test launch,
// so nothing is stored), with the pointer at the test's hand and, if asked, the bot playing.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/RegisterGame.h"
#include "bot/Bot.h"
#include "platform/core/EventLog.h"
#include "platform/core/Scene.h"
#include "platform/core/ScreenOutput.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/Faults.h"
#include "platform/data/SceneLoader.h"
#include "platform/input/Pointer.h"
#include "platform/store/Prefs.h"
#include "units/UnitInfo.h"

namespace e2e {

inline std::string ShippedLevelText() {
    std::ifstream in(std::string(HS_SOURCE_DIR) + "/data/level.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct ShippedLevelGame {
    // How the game is set up before its first load.
    struct Setup {
        int level = 0;            // > 0 a test launch of that level; 0 the stored level, as --seed 0
        bool bot = false;         // the bot plays
        bool drawn = false;       // builds what only the screen shows (the bot reads the view fans)
        bool clearStore = true;   // starts from an empty store
        std::function<void(platform::Scene&)> services;  // installs the test's own services

        // The stored level, drawn, as a player starts the game.
        static Setup StoredLevel(bool bot, bool clearStore) {
            Setup setup;
            setup.bot = bot;
            setup.drawn = true;
            setup.clearStore = clearStore;
            return setup;
        }
    };

    platform::ComponentRegistry registry;
    platform::Scene scene;
    std::string text = ShippedLevelText();
    platform::LoadOptions options;
    bot::Bot* botPlayer = nullptr;

    explicit ShippedLevelGame(int level, bool bot = false, bool drawn = false)
        : ShippedLevelGame(TestLaunch(level, bot, drawn)) {}
    static Setup TestLaunch(int level, bool bot, bool drawn) {
        Setup setup;
        setup.level = level;
        setup.bot = bot;
        setup.drawn = drawn;
        return setup;
    }
    explicit ShippedLevelGame(const Setup& setup) {
        if (setup.clearStore) platform::Prefs::ClearMemory();
        game::RegisterGame(registry);
        if (setup.level > 0)
            options.overrides.push_back(
                {"settings", "MazeOptionsLoader", "_seedNumber", std::to_string(setup.level)});
        scene.SetService(std::make_shared<platform::EventLog>(scene));
        if (setup.services) setup.services(scene);
        if (setup.bot) {
            auto made = std::make_shared<bot::Bot>();
            botPlayer = made.get();
            scene.SetService(std::move(made));
        }
        if (!setup.drawn) scene.SetService(std::make_shared<platform::ScreenOutput>(false));
        scene.Service<platform::Pointer>().SetScreenSize(540, 960);
        Load(scene);
        scene.SetReloader([this](platform::Scene& s) { Load(s); });
    }
    ~ShippedLevelGame() { platform::Prefs::ClearMemory(); }

    void Load(platform::Scene& s) {
        platform::SceneLoader loader(registry);
        platform::Faults faults;
        ASSERT_TRUE(loader.LoadText(text, "level.json", s, options, faults)) << faults.Format();
    }
    // Runs frames of dt seconds for about `seconds` of game time.
    void Run(float seconds, float dt) {
        for (int i = 0; i < static_cast<int>(seconds / dt + 0.5f); ++i) scene.Frame(dt);
    }
    // A tap in the middle of a 540 x 960 screen: on the main menu it starts play.
    void Tap(float dt) {
        auto& pointer = scene.Service<platform::Pointer>();
        pointer.FeedDown({270.0f, 480.0f});
        pointer.FeedUp();
        scene.Frame(dt);
    }
    game::UnitInfo* Player() {
        for (auto* unit : scene.FindComponents<game::UnitInfo>(/*includeInactive=*/true))
            if (unit->isPlayer) return unit;
        return nullptr;
    }
    const std::vector<platform::LoggedEvent>& Events() const {
        return scene.FindService<platform::EventLog>()->Events();
    }
};

// The text field of an event, or "" when it has none.
inline std::string Field(const platform::LoggedEvent& e, const std::string& name) {
    for (const platform::EventField& f : e.fields)
        if (f.name == name)
            if (const auto* s = std::get_if<std::string>(&f.value)) return *s;
    return "";
}

}  // namespace e2e
