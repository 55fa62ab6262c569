/*
 * Shows and hides a book's container by firing triggers on its animator, doing nothing when none
 * is set, and starts each place in the InOrbit stage.
 */
#include "books/BookAxis.h"
#include "platform/core/SceneObject.h"

#include "platform/animation/Animator.h"

namespace game {

void BookAxis::DeclareFields(platform::FieldVisitor& v) {
    v("AngleInOrbit", AngleInOrbit);
    v("BookContainer", BookContainer);
    v("_containerAnimator", _containerAnimator);
}

void BookAxis::OnCreate() { CurrentStage = OrbitalBookStages::InOrbit; }

void BookAxis::BookAppear() {
    if (_containerAnimator) _containerAnimator->SetTrigger("Appear");
}

void BookAxis::BookDisappear() {
    if (_containerAnimator) _containerAnimator->SetTrigger("Disappear");
}

// These names must match the strings sent by BookAppear and BookDisappear, or the check would
// cover different triggers.
void BookAxis::AnimatorUses(std::vector<platform::AnimatorUse>& out) const {
    out.push_back({"_containerAnimator", _containerAnimator.Get(), "Appear", platform::AnimatorParameterKind::Trigger});
    out.push_back({"_containerAnimator", _containerAnimator.Get(), "Disappear", platform::AnimatorParameterKind::Trigger});
}

}  // namespace game
