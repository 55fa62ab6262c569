/*
 * Polls the pointer while the hint is active; the first press starts Disappear, which triggers the
 * animation, waits and deactivates the object.
 */
#include "screens/TutorialUI.h"

#include "platform/animation/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Pointer.h"

namespace game {

void TutorialUI::OnStart() {
    _animator = GetComponent<platform::Animator>();
    _isActive = Object().ActiveInHierarchy();
}

void TutorialUI::OnFrame() {
    if (!_isActive) return;
    const platform::Pointer* pointer = GetScene().FindService<platform::Pointer>();
    if (pointer && pointer->WentDown()) StartRoutine(Disappear());
}

platform::Routine TutorialUI::Disappear() {
    // Cleared before the wait, so a press during the animation cannot start a second routine.
    _isActive = false;
    // Stays zero without an animator, leaving no animation time to wait for.
    float length = 0.0f;
    if (_animator) {
        _animator->SetTrigger("Disappear");
        length = _animator->CurrentStateLength(0);
    }
    co_await platform::WaitSeconds{length};
    Object().SetActive(false);
}

void TutorialUI::AnimatorUses(std::vector<platform::AnimatorUse>& out) const {
    out.push_back({"Animator", GetComponent<platform::Animator>(), "Disappear", platform::AnimatorParameterKind::Trigger});
}

}  // namespace game
