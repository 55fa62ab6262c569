#pragma once
// The small buttons of the screen flow. The pause, resume and main-menu buttons are engine
// buttons (platform::Button: a press and a release on the widget, while interactable) that
// raise an event without arguments at each click; ExitButton quits the game at a click. The
// gameplay substrate, a full-screen touch area, is no button: it reacts to the press itself.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerTaker.h"

namespace game {

class PauseMenuButton : public platform::Button {
public:
    platform::Event<> OnActivatingPause;

protected:
    void OnClicked() override { OnActivatingPause.Raise(); }
};

class ResumeButton : public platform::Button {
public:
    platform::Event<> OnDeactivatingPause;

protected:
    void OnClicked() override { OnDeactivatingPause.Raise(); }
};

class MainMenuButton : public platform::Button {
public:
    platform::Event<> OnActivatingMainMenu;

protected:
    void OnClicked() override { OnActivatingMainMenu.Raise(); }
};

class SubstrateToActivateGameplay : public platform::Component, public platform::PointerTaker {
public:
    platform::Event<> OnActivatingGameplay;
    unsigned TakenPointerEvents() const override { return platform::PointerDown; }
    // The press that starts play also steers, so it stays the raw pointer's too.
    bool ClaimsPress() const override { return false; }
    void OnPointerDown(const platform::PointerEventData&) override;
};

// Quits the game at a click: the frame loop ends after the current frame and the game then
// closes the progress store as on any other end of the run.
class ExitButton : public platform::Button {
protected:
    void OnClicked() override;
};

}  // namespace game
