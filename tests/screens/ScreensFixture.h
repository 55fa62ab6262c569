/*
 * Builds a playable set of screens and gives tests the means to drive it in exact time steps. The
 * ScreensScene constructor creates the widgets and units first, then the components that refer to
 * them, and fills their serialized fields through FieldSetter. It runs no frame itself, so a test
 * must step the scene once before it expects components to have started. Input is fed to the
 * scene's pointer at a widget's centre and takes effect in a following frame. Results are read
 * from widget positions, active states, component values and the event log.
 */
#pragma once
// A level's screens in miniature, built in code: a canvas with the gameplay substrate, the
// pause button and the book bar; the pause menu and the two end screens with animators whose
// "Appear" and "Disappear" states have known lengths; two ghosts with agents, a player; and
// the screen flow's components on one object. Clicks go through the real pointer routing.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/EventLog.h"
#include "platform/core/Scene.h"
#include "platform/data/Faults.h"
#include "platform/input/Pointer.h"
#include "platform/navigation/NavAgent.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/WidgetRect.h"
#include "screens/DefeatMenu.h"
#include "screens/LoadLevelButton.h"
#include "screens/PauseMenu.h"
#include "screens/ScreenButtons.h"
#include "screens/UIMoveHandler.h"
#include "screens/VictoryMenu.h"
#include "settings/AIOptions.h"
#include "settings/SavePrefs.h"
#include "support/FieldSetter.h"
#include "units/PlayerController.h"
#include "units/UnitInfo.h"
#include "world/CoinsHandler.h"
#include "world/CoinsUI.h"

namespace screenstest {

using platform::SceneObject;
using platform::Vec2;
using testing_support::FieldSetter;

// Tests write their time margins as multiples of this step, because Run can only stop on a frame
// boundary.
constexpr float kStep = platform::Clock::kPhysicsStep;
// ScreenController writes this and the disappear length into its states, so the animations and the
// waits in the tests change together.
constexpr float kAppearLength = 0.4f;     // seconds, every screen's "Appear"
constexpr float kDisappearLength = 0.3f;  // seconds, every screen's "Disappear"

inline std::shared_ptr<platform::AnimatorController> ScreenController() {
    const std::string text = R"({
      "parameters": [{"name": "Appear", "type": "trigger"}, {"name": "Disappear", "type": "trigger"}],
      "defaultState": "Hidden",
      "states": [{"name": "Hidden", "length": 0.1, "loop": true},
                 {"name": "Appear", "length": )" + std::to_string(kAppearLength) + R"(},
                 {"name": "Disappear", "length": )" + std::to_string(kDisappearLength) + R"(}],
      "transitions": [{"from": "any", "to": "Appear", "conditions": [{"parameter": "Appear"}]},
                      {"from": "any", "to": "Disappear", "conditions": [{"parameter": "Disappear"}]}]})";
    platform::Faults faults;
    return platform::ParseAnimatorController(nlohmann::json::parse(text), "/test", faults);
}

// Holds the scene and raw pointers to what the constructor creates in it. The pointers are for
// access, not ownership, and must not be used after the scene is gone.
struct ScreensScene {
    platform::Scene scene;
    SceneObject* canvas = nullptr;
    SceneObject* substrate = nullptr;
    SceneObject* pauseButton = nullptr;
    platform::WidgetRect* booksBar = nullptr;
    SceneObject* pauseMenuScreen = nullptr;
    SceneObject* resumeButton = nullptr;
    SceneObject* mainMenuButton = nullptr;
    SceneObject* victoryScreen = nullptr;
    SceneObject* defeatScreen = nullptr;
    SceneObject* victoryLoad = nullptr;
    SceneObject* defeatLoad = nullptr;
    platform::Text* victoryCoins = nullptr;
    platform::Text* defeatCoins = nullptr;
    // ghosts[i] and agents[i] sit on the same object, so an index names one ghost in both arrays.
    game::UnitInfo* ghosts[2] = {nullptr, nullptr};
    platform::NavAgent* agents[2] = {nullptr, nullptr};
    game::UnitInfo* player = nullptr;
    game::PlayerController* controller = nullptr;
    game::CoinsHandler* wallet = nullptr;
    game::PauseMenu* pauseMenu = nullptr;
    game::VictoryMenu* victory = nullptr;
    game::DefeatMenu* defeat = nullptr;
    game::UIMoveHandler* flow = nullptr;

    ScreensScene() {
        // Installed before the game components are added. CountEvents reads this log and relies on
        // its being there.
        scene.SetService(std::make_shared<platform::EventLog>(scene));
        // Tests compare widget rectangles with these edges: a widget is out of view when its right
        // side is at or below 0 or its bottom at or above 960.
        scene.Service<platform::Pointer>().SetScreenSize(540, 960);
        canvas = &scene.CreateObject("Canvas");
        canvas->AddComponent<platform::Canvas>();

        // Anchors from corner to corner with a zero size make it fill the canvas, so a press at
        // its centre is a press in mid-screen.
        substrate = &Widget("Substrate", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        substrate->AddComponent<platform::Image>();
        substrate->AddComponent<game::SubstrateToActivateGameplay>();
        // Anchored to the top edge with the pivot at its own bottom, so y is the height of the
        // bar's bottom edge above the canvas top. At -190 the 84-high bar spans 190 to 106 below
        // the top; at 30 it lies fully above it.
        booksBar = Widget("Books", {0.5f, 1}, {0.5f, 1}, {0.5f, 0}, {0, -190}, {320, 84})
                       .GetComponent<platform::WidgetRect>();
        // Anchored to the top left corner with the pivot at its own top right, so x is the
        // button's right edge. At 108 the 84-wide button spans 24 to 108; at -60 it lies fully off
        // the left side.
        pauseButton = &Widget("Pause", {0, 1}, {0, 1}, {1, 1}, {108, -24}, {84, 84});
        pauseButton->AddComponent<platform::Image>();
        pauseButton->AddComponent<game::PauseMenuButton>();

        pauseMenuScreen = &Screen("PauseMenu");
        // A child of the screen, so it can be clicked only while that screen is active.
        resumeButton = &Button("Resume", *pauseMenuScreen, {0, 60});
        resumeButton->AddComponent<game::ResumeButton>();
        mainMenuButton = &Button("MainMenu", *pauseMenuScreen, {0, -60});
        mainMenuButton->AddComponent<game::MainMenuButton>();

        victoryScreen = &Screen("Victory");
        victoryLoad = &Button("Next", *victoryScreen, {0, -100});
        victoryCoins = &Widget("VictoryCoins", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {200, 60},
                               victoryScreen).AddComponent<platform::Text>();
        defeatScreen = &Screen("Defeat");
        defeatLoad = &Button("Again", *defeatScreen, {0, -100});
        defeatCoins = &Widget("DefeatCoins", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {200, 60},
                              defeatScreen).AddComponent<platform::Text>();

        for (int i = 0; i < 2; ++i) {
            SceneObject& g = scene.CreateObject("Ghost" + std::to_string(i));
            ghosts[i] = &g.AddComponent<game::UnitInfo>();
            agents[i] = &g.AddComponent<platform::NavAgent>();
            // The speeds differ, 1 and 2, so a test can tell that each agent got its own speed
            // back after a pause and not a shared one.
            agents[i]->SetSpeed(1.0f + static_cast<float>(i));
        }
        SceneObject& p = scene.CreateObject("Player");
        player = &p.AddComponent<game::UnitInfo>();
        // Marks this unit as the player, since the ghosts carry the same UnitInfo type.
        FieldSetter().Bool("isPlayer", true).ApplyTo(*player);
        controller = &p.AddComponent<game::PlayerController>();
        wallet = &p.AddComponent<game::CoinsHandler>();

        SceneObject& f = scene.CreateObject("ScreenFlow");
        pauseMenu = &f.AddComponent<game::PauseMenu>();
        // References are given as scene objects even where the field concerns a component, hence
        // the agents' Object() calls.
        FieldSetter()
            .Ref("_pauseMenu", pauseMenuScreen)
            .RefList("_ghostsAgents", {&agents[0]->Object(), &agents[1]->Object()})
            .ApplyTo(*pauseMenu);
        victory = &f.AddComponent<game::VictoryMenu>();
        // Both ghosts are listed, so a win takes two deaths. The player's object p carries the
        // controller and also the wallet whose coins the end screens show.
        FieldSetter()
            .RefList("_ghosts", {&ghosts[0]->Object(), &ghosts[1]->Object()})
            .Ref("_playerController", &p)
            .Ref("_victoryMenu", victoryScreen)
            .Ref("_coinsCount", &victoryCoins->Object())
            .ApplyTo(*victory);
        defeat = &f.AddComponent<game::DefeatMenu>();
        FieldSetter()
            .Ref("_player", &p)
            .Ref("_defeatMenu", defeatScreen)
            .Ref("_coinsCount", &defeatCoins->Object())
            .ApplyTo(*defeat);
        // Both load buttons are the same type and differ only in the parent screen they are given.
        // They get their component here, before the flow receives them in its list.
        for (SceneObject* load : {victoryLoad, defeatLoad}) {
            auto& button = load->AddComponent<game::LoadLevelButton>();
            SetParentMenu(button, load == victoryLoad ? victoryScreen : defeatScreen);
        }
        // Comes last because it refers to nearly everything built above.
        flow = &f.AddComponent<game::UIMoveHandler>();
        // Here _pauseMenu, _defeatMenu and _victoryMenu are all f, the object that carries those
        // three components. In PauseMenu, DefeatMenu and VictoryMenu themselves, the field of the
        // same name holds the screen to show, so the two must not be swapped.
        FieldSetter()
            .Ref("_pauseMenu", &f)
            .Ref("_pauseButton", pauseButton)
            .Ref("_resumeButton", resumeButton)
            .Ref("_mainMenuButton", mainMenuButton)
            .Ref("_gameplaySubstrate", substrate)
            .Ref("_defeatMenu", &f)
            .Ref("_victoryMenu", &f)
            .RefList("_loadLevelButtons", {victoryLoad, defeatLoad})
            .Ref("_booksUI", &booksBar->Object())
            .ApplyTo(*flow);
    }

    static void SetParentMenu(game::LoadLevelButton& button, SceneObject* menu) {
        FieldSetter().Ref("_parentMenu", menu).ApplyTo(button);
    }

    // Creates an object with a WidgetRect, which Centre needs. Without a parent it goes under the
    // canvas, so the canvas must exist before the first call.
    SceneObject& Widget(const std::string& name, Vec2 amin, Vec2 amax, Vec2 pivot, Vec2 pos, Vec2 size,
                        SceneObject* parent = nullptr) {
        SceneObject& o = scene.CreateObject(name, &(parent ? *parent : *canvas).GetTransform());
        auto& r = o.AddComponent<platform::WidgetRect>();
        r.anchorMin = amin;
        r.anchorMax = amax;
        r.pivot = pivot;
        r.anchoredPosition = pos;
        r.size = size;
        return o;
    }
    // A full-screen screen that takes every touch, inactive, with the test animator.
    SceneObject& Screen(const std::string& name) {
        SceneObject& o = Widget(name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        o.AddComponent<platform::Image>();
        o.AddComponent<platform::Animator>().controller.Assign("screen", ScreenController());
        // Starts hidden; the game's components activate it when its moment comes.
        o.SetActive(false);
        return o;
    }
    // Supplies just the rectangle and image; the caller adds the component that gives the button
    // its action. With a height of 80, buttons at y 60 and -60 span 20 to 100 and -100 to -20, so
    // they do not overlap.
    SceneObject& Button(const std::string& name, SceneObject& parent, Vec2 pos) {
        SceneObject& o = Widget(name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, {200, 80}, &parent);
        o.AddComponent<platform::Image>();
        return o;
    }

    // Runs frames of one physics step each for `seconds` of game time.
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest frame. A plain cast would drop a whole frame when the
        // float division lands just under an integer, as 2.9999 would give 2 instead of 3.
        const int frames = static_cast<int>(seconds / kStep + 0.5f);
        for (int i = 0; i < frames; ++i) scene.Frame(kStep);
    }
    // Works for widgets only: the ghosts and the player have no WidgetRect.
    Vec2 Centre(SceneObject& widget) {
        return widget.GetComponent<platform::WidgetRect>()->ScreenRect().Centre();
    }
    // A press at the widget's centre, seen in the next frame.
    void Press(SceneObject& widget) {
        // Feeding the pointer does not run the scene; the frame that follows delivers the press.
        // The pointer stays down afterwards, so call Release before the next press. Both calls
        // advance game time by one step, which counts towards any delay being measured.
        scene.Service<platform::Pointer>().FeedDown(Centre(widget));
        scene.Frame(kStep);
    }
    void Release() {
        scene.Service<platform::Pointer>().FeedUp();
        scene.Frame(kStep);
    }
    // Press and release in one frame: a tap.
    void Click(SceneObject& widget) {
        // Costs one frame, where Press followed by Release costs two. Time measured after a click
        // starts at the end of that frame.
        auto& pointer = scene.Service<platform::Pointer>();
        pointer.FeedDown(Centre(widget));
        pointer.FeedUp();
        scene.Frame(kStep);
    }
    // An offset from the widget's anchor, not a screen position, so it compares directly with the
    // numbers passed to Widget.
    Vec2 PauseButtonAt() const { return pauseButton->GetComponent<platform::WidgetRect>()->anchoredPosition; }
    Vec2 BooksAt() const { return booksBar->anchoredPosition; }
    int CountEvents(const std::string& kind) const {
        int n = 0;
        // The comparison adds 1 for a matching kind and 0 otherwise. The count covers the log from
        // the start, so "screen" includes the main menu's entry.
        for (const auto& e : scene.FindService<platform::EventLog>()->Events()) n += e.kind == kind;
        return n;
    }
};

}  // namespace screenstest
