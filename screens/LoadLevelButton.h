#pragma once
// The load-level button of an end screen: at each click raises OnLoadLevel, plays the
// screen's "Disappear" and reloads the level after twice that state's length.
#include <vector>

#include "platform/animation/AnimatorUse.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/ui/PointerTaker.h"

#include "platform/core/SceneObject.h"

namespace platform {
class Animator;
}

namespace game {

class LoadLevelButton : public platform::Component, public platform::PointerTaker {
public:
    // Raised at each click.
    platform::Event<> OnLoadLevel;

    void DeclareFields(platform::FieldVisitor& v) override;
    void OnStart() override;
    // The animator names this component sends, for the load-time check (platform/animation/AnimatorUse.h).
    void AnimatorUses(std::vector<platform::AnimatorUse>& out) const;
    unsigned TakenPointerEvents() const override { return platform::PointerClick; }
    void OnPointerClick(const platform::PointerEventData&) override;

private:
    platform::Routine Disappear();

    platform::Ref<platform::SceneObject> _parentMenu;
    platform::Animator* _parentAnimator = nullptr;
};

}  // namespace game
