/*
 * Runs the pause menu as two opposing routines, of which a new request stops the other before
 * starting its own. Opening pauses first and then animates; closing animates first, then hides the
 * menu and resumes. Both go through SetAIPauseTo, which keeps the scene's pause state, the agents'
 * speeds and the event log in step.
 */
#include "screens/PauseMenu.h"

#include "platform/core/Scene.h"
#include "platform/animation/Animator.h"
#include "platform/core/EventLog.h"
#include "platform/core/SceneObject.h"
#include "platform/navigation/NavAgent.h"

namespace game {

void PauseMenu::DeclareFields(platform::FieldVisitor& v) {
    v("_pauseMenu", _pauseMenu);
    v("_ghostsAgents", _ghostsAgents);
}

void PauseMenu::OnCreate() {
    // A reload keeps the scene's pause state and can come before the last closing completed
    // (the main-menu button reloads 0.5 s after its click): a new level starts unpaused.
    GetScene().SetPaused(false);
}

void PauseMenu::OnStart() {
    if (_pauseMenu) _UIAnimator = _pauseMenu->GetComponent<platform::Animator>();
}

void PauseMenu::CallPauseMenu() {
    if (_appearing) return;
    // A closing still in its wait has to be stopped, or it would later hide the reopened menu and
    // resume the game.
    if (_disappearing) {
        StopRoutine(_disappearing);
        _disappearing = {};
    }
    _appearing = StartRoutine(AppearingPauseMenu());
}

void PauseMenu::DisablePauseMenu() {
    // A handle is emptied only by the opposite request, so a set one still blocks a repeat after
    // its routine has finished.
    if (_disappearing) return;
    if (_appearing) {
        StopRoutine(_appearing);
        _appearing = {};
    }
    _disappearing = StartRoutine(DisappearingPauseMenu());
}

platform::Routine PauseMenu::AppearingPauseMenu() {
    SetAIPauseTo(true);
    if (_pauseMenu) _pauseMenu->SetActive(true);
    float length = 0.0f;
    if (_UIAnimator) {
        _UIAnimator->SetTrigger("Appear");
        length = _UIAnimator->CurrentStateLength(0);
    }
    co_await platform::WaitSeconds{kAppearWaitShare * length};
}

platform::Routine PauseMenu::DisappearingPauseMenu() {
    float length = 0.0f;
    if (_UIAnimator) {
        _UIAnimator->SetTrigger("Disappear");
        length = _UIAnimator->CurrentStateLength(0);
    }
    co_await platform::WaitSeconds{kDisappearWaitShare * length};
    if (_pauseMenu) _pauseMenu->SetActive(false);
    SetAIPauseTo(false);
}

void PauseMenu::SetAIPauseTo(bool state) {
    // The record says when the game stopped and started again, not every repeated request.
    const bool changed = GetScene().IsPaused() != state;
    GetScene().SetPaused(state);
    for (std::size_t i = 0; i < _ghostsAgents.size(); ++i) {
        platform::NavAgent* agent = _ghostsAgents[i].Get();
        if (state) {
            // Entries match agents by index, so a missing agent still gets a 0. Reopening during a
            // closing appends again, but the first entries stay in front: speeds 3 and 4 become 3,
            // 4, 0, 0, and the resume reads back 3 and 4.
            _currentVelocities.push_back(agent ? agent->Speed() : 0.0f);
            if (agent) agent->SetSpeed(0.0f);
        } else if (i < _currentVelocities.size() && agent) {
            agent->SetSpeed(_currentVelocities[i]);
        }
    }
    // Without this the next pause would append behind the old speeds, and its resume would restore
    // those.
    if (!state) _currentVelocities.clear();
    if (changed) platform::LogEvent(GetScene(), state ? "paused" : "resumed");
}

void PauseMenu::AnimatorUses(std::vector<platform::AnimatorUse>& out) const {
    const platform::Animator* menu =
        _pauseMenu ? _pauseMenu->GetComponent<platform::Animator>() : nullptr;
    out.push_back({"_pauseMenu", menu, "Appear", platform::AnimatorParameterKind::Trigger});
    out.push_back({"_pauseMenu", menu, "Disappear", platform::AnimatorParameterKind::Trigger});
}

}  // namespace game
