/*
 * Leaves an end screen in steps: a click raises OnLoadLevel first, then starts a routine that
 * triggers the animation, waits and requests the reload. The animator is looked up once in
 * OnStart; without one the wait is zero seconds and the reload is still requested.
 */
#include "screens/LoadLevelButton.h"

#include "platform/animation/Animator.h"
#include "platform/core/EventLog.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace game {

void LoadLevelButton::DeclareFields(platform::FieldVisitor& v) {
    Button::DeclareFields(v);
    v("_parentMenu", _parentMenu);
}

void LoadLevelButton::OnStart() {
    if (_parentMenu) _parentAnimator = _parentMenu->GetComponent<platform::Animator>();
}

void LoadLevelButton::OnClicked() {
    OnLoadLevel.Raise();
    StartRoutine(Disappear());
}

platform::Routine LoadLevelButton::Disappear() {
    float length = 0.0f;
    if (_parentAnimator) {
        _parentAnimator->SetTrigger("Disappear");
        length = _parentAnimator->CurrentStateLength(0);
    }
    co_await platform::WaitSeconds{2.0f * length};
    platform::Scene& scene = GetScene();
    // Each click starts its own routine, so several can arrive here; the event is logged only
    // while no reload has been requested yet.
    if (!scene.ReloadRequested()) platform::LogEvent(scene, "reload");
    scene.RequestReload();
}

void LoadLevelButton::AnimatorUses(std::vector<platform::AnimatorUse>& out) const {
    out.push_back({"_parentMenu",
                   _parentMenu ? _parentMenu->GetComponent<platform::Animator>() : nullptr,
                   "Disappear", platform::AnimatorParameterKind::Trigger});
}

}  // namespace game
