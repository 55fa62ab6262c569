#pragma once
// Leaves a dust puff at each footstep of a unit: the walking animation calls CreateStepEffect
// (the animation event "CreateStepEffect"), which places the first idle puff of the pool under
// the unit, facing backwards, and plays it. Puffs turn themselves off when they have played.
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {

class DustBySteps : public platform::Component, public platform::AnimationEventTarget {
public:
    void DeclareFields(platform::FieldVisitor& v) override;
    // Gathers the pool's children, in child order.
    void OnStart() override;

    // Places and activates the first inactive puff at the unit's floor point (keeping the
    // puff's own height), turned to the unit's yaw + 180; with every puff busy, nothing.
    void CreateStepEffect();
    bool OnAnimationEvent(std::string_view operation) override;

private:
    platform::Ref<platform::Transform> _effectsPool;
    std::vector<platform::Ref<platform::SceneObject>> _dustEffects;
};

}  // namespace game
