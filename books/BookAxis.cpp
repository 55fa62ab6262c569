#include "books/BookAxis.h"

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

}  // namespace game
