#pragma once
// One place of the book orbit: a pivot whose child container holds a book copy at its offset
// (the container's local z is the distance from the pivot). The orbit moves the pivot between
// the turning ring and the raised side and keeps its stage here.
#include <vector>

#include "platform/animation/AnimatorUse.h"
#include "books/OrbitalBookStages.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Animator;
}

namespace game {

class BookAxis : public platform::Component {
public:
    bool BookIsClosed = false;  // the copy in this place is closed
    OrbitalBookStages CurrentStage = OrbitalBookStages::InOrbit;
    // Index of the place among the raised places when it last settled; -1 while not settled.
    int IndexOfAscend = -1;
    float AngleInOrbit = 0.0f;  // degrees, the place's yaw on the ring; scene-set
    platform::Ref<platform::Transform> BookContainer;  // scene-set: child holding the copy
    platform::Ref<platform::Transform> BoundGhost;     // the ghost the copy belongs to
    platform::Ref<platform::Animator> BookAnimator;    // the copy's animator; null while empty

    void DeclareFields(platform::FieldVisitor& v) override;
    // Every place starts on the ring.
    void OnCreate() override;
    // The animator names this component sends, for the load-time check (platform/animation/AnimatorUse.h).
    void AnimatorUses(std::vector<platform::AnimatorUse>& out) const;

    // Show and hide the container (triggers "Appear" and "Disappear" of its animator).
    void BookAppear();
    void BookDisappear();

private:
    platform::Ref<platform::Animator> _containerAnimator;  // scene-set
};

}  // namespace game
