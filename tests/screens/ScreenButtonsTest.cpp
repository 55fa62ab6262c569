// The screens' click buttons, each an engine button: a tap acts once, a press that slides off
// the widget before its release does nothing, a button that is not interactable does nothing,
// and every press on a button is its own, never the raw pointer's that steers the player.
#include <gtest/gtest.h>

#include <functional>

#include "ScreensFixture.h"
#include "screens/LevelChooser.h"

namespace {

using namespace screenstest;

// Adds the button type to the widget and returns how often its own action has happened.
using AddButton = std::function<std::function<int()>(ScreensScene&, SceneObject& widget, int& count)>;

template <class T>
AddButton WithEvent(platform::Event<> T::*event) {
    return [event](ScreensScene&, SceneObject& widget, int& count) -> std::function<int()> {
        (widget.AddComponent<T>().*event).Subscribe(&count, 0, [&count] { ++count; });
        return [&count] { return count; };
    };
}

TEST(ScreenButtons, EachActsOncePerTapOnlyWhenReleasedOnItAndWhileInteractableAndKeepsItsPress) {
    struct Case {
        const char* name;
        AddButton add;
    };
    const Case cases[] = {
        {"PauseMenuButton", WithEvent(&game::PauseMenuButton::OnActivatingPause)},
        {"ResumeButton", WithEvent(&game::ResumeButton::OnDeactivatingPause)},
        {"MainMenuButton", WithEvent(&game::MainMenuButton::OnActivatingMainMenu)},
        {"LoadLevelButton", WithEvent(&game::LoadLevelButton::OnLoadLevel)},
        {"ExitButton",
         [](ScreensScene& s, SceneObject& widget, int&) -> std::function<int()> {
             widget.AddComponent<game::ExitButton>();
             return [&s] { return s.scene.QuitRequested() ? 1 : 0; };
         }},
        {"LevelChooserButton",
         [](ScreensScene& s, SceneObject& widget, int&) -> std::function<int()> {
             SceneObject& chooser = s.scene.CreateObject("Chooser");
             SceneObject& panel = s.scene.CreateObject("Panel", &chooser.GetTransform());
             FieldSetter().Ref("_panel", &panel).ApplyTo(chooser.AddComponent<game::LevelChooser>());
             FieldSetter().Ref("_chooser", &chooser).ApplyTo(widget.AddComponent<game::LevelChooserButton>());
             return [&panel] { return panel.ActiveSelf() ? 1 : 0; };  // its action opens the panel
         }},
    };
    enum class Script { Tap, SlideOff, NotInteractable };
    for (const Case& c : cases) {
        for (Script script : {Script::Tap, Script::SlideOff, Script::NotInteractable}) {
            SCOPED_TRACE(std::string(c.name) + " script " + std::to_string(static_cast<int>(script)));
            ScreensScene s;
            SceneObject& widget = s.Button(c.name, *s.canvas, {0, 300});
            int count = 0;
            const std::function<int()> acted = c.add(s, widget, count);
            auto* button = widget.GetComponent<platform::Button>();
            ASSERT_NE(button, nullptr);
            int clicks = 0;
            button->OnClick.Subscribe(&clicks, 0, [&clicks] { ++clicks; });
            if (script == Script::NotInteractable) button->interactable = false;
            s.scene.Frame(kStep);
            ASSERT_EQ(acted(), 0);

            s.Press(widget);
            auto& pointer = s.scene.Service<platform::Pointer>();
            EXPECT_TRUE(pointer.Claimed()) << "the press is the button's alone";
            EXPECT_EQ(acted(), 0) << "nothing happens before the release";
            if (script == Script::SlideOff) {
                pointer.FeedMove({10, 10});
                s.scene.Frame(kStep);
            }
            pointer.FeedUp();
            s.scene.Frame(kStep);
            const int expected = script == Script::Tap ? 1 : 0;
            EXPECT_EQ(acted(), expected);
            EXPECT_EQ(clicks, expected);
        }
    }
}

}  // namespace
