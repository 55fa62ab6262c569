#include "books/BookAxis.h"

#include "platform/animation/Animator.h"

namespace game {

const char* StageName(OrbitalBookStages stage) {
    switch (stage) {
        case OrbitalBookStages::StartReturning: return "StartReturning";
        case OrbitalBookStages::IsReturning: return "IsReturning";
        case OrbitalBookStages::InOrbit: return "InOrbit";
        case OrbitalBookStages::StartAscending: return "StartAscending";
        case OrbitalBookStages::IsAscending: return "IsAscending";
        case OrbitalBookStages::WasAscended: return "WasAscended";
    }
    return "unknown";
}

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
