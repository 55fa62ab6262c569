#pragma once
// Opens and closes the pause menu screen with its animations and pauses the game: at the
// pause it sets the scene's pause state and stops every listed ghost agent after recording its
// speed; the resume restores the recorded speeds and clears the flag once the closing
// animation has run 0.7 of its length. A level never starts paused: the flag is cleared when
// the menu is created with its level.
#include <vector>

#include "platform/animation/AnimatorUse.h"
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

#include "platform/core/SceneObject.h"
#include "platform/navigation/NavAgent.h"

namespace platform {
class Animator;
}

namespace game {

class PauseMenu : public platform::Component {
public:
    // Share of the opening state's length the opening waits, and of the closing state's
    // length after which the menu hides and play resumes.
    static constexpr float kAppearWaitShare = 0.5f;
    static constexpr float kDisappearWaitShare = 0.7f;

    void DeclareFields(platform::FieldVisitor& v) override;
    void OnCreate() override;
    void OnStart() override;
    // The animator names this component sends, for the load-time check (platform/animation/AnimatorUse.h).
    void AnimatorUses(std::vector<platform::AnimatorUse>& out) const;

    // Opens the menu and pauses at once; nothing when an opening was the last request.
    void CallPauseMenu();
    // Closes the menu and resumes after the closing share; nothing when a closing was the
    // last request.
    void DisablePauseMenu();

    const std::vector<float>& CurrentVelocities() const { return _currentVelocities; }
    platform::SceneObject* Menu() const { return _pauseMenu.Get(); }

private:
    platform::Routine AppearingPauseMenu();
    platform::Routine DisappearingPauseMenu();
    void SetAIPauseTo(bool state);

    platform::Ref<platform::SceneObject> _pauseMenu;
    platform::RefList<platform::NavAgent> _ghostsAgents;
    platform::Animator* _UIAnimator = nullptr;
    platform::RoutineHandle _appearing;
    platform::RoutineHandle _disappearing;
    std::vector<float> _currentVelocities;
};

}  // namespace game
