#pragma once
// The small buttons of the screen flow. Each turns one pointer event on its widget into an
// event without arguments, raised only when it has subscribers: the pause, resume and
// main-menu buttons react to a click (press and release on the widget), the gameplay
// substrate, a full-screen touch area, to the press itself. ExitButton quits the game.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/PointerTaker.h"

namespace game {

class PauseMenuButton : public platform::Component, public platform::PointerTaker {
public:
    platform::Event<> OnActivatingPause;
    unsigned TakenPointerEvents() const override { return platform::PointerClick; }
    void OnPointerClick(const platform::PointerEventData&) override;
};

class ResumeButton : public platform::Component, public platform::PointerTaker {
public:
    platform::Event<> OnDeactivatingPause;
    unsigned TakenPointerEvents() const override { return platform::PointerClick; }
    void OnPointerClick(const platform::PointerEventData&) override;
};

class MainMenuButton : public platform::Component, public platform::PointerTaker {
public:
    platform::Event<> OnActivatingMainMenu;
    unsigned TakenPointerEvents() const override { return platform::PointerClick; }
    void OnPointerClick(const platform::PointerEventData&) override;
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
class ExitButton : public platform::Component, public platform::PointerTaker {
public:
    unsigned TakenPointerEvents() const override { return platform::PointerClick; }
    void OnPointerClick(const platform::PointerEventData&) override;
};

}  // namespace game
