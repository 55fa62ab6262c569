#pragma once
// What a component sends to animators, checked at load. A component that fires triggers or sets
// parameters by name lists each (the field that leads to the animator, the animator, the name
// and its kind); a name its animator's controller lacks would be lost in silence at run time
// (Animator ignores unknown names), so the level is refused with one fault per such name.
//
//   void PauseMenu::AnimatorUses(std::vector<platform::AnimatorUse>& out) const {
//       const platform::Animator* a = _pauseMenu ? _pauseMenu->GetComponent<platform::Animator>() : nullptr;
//       out.push_back({"_pauseMenu", a, "Appear", platform::AnimatorParameterKind::Trigger});
//   }
//   platform::RequireAnimatorParameters<PauseMenu>(registry, "PauseMenu");
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/data/ComponentRegistry.h"

namespace platform {

struct AnimatorUse {
    std::string field;             // the component's field that leads to the animator
    const Animator* animator;      // null when the field leads to none: nothing is sent then
    std::string parameter;         // the name the component sends
    AnimatorParameterKind kind;
};

// Adds a problem for every use whose animator has no controller, or a controller without a
// parameter of that name and kind.
void CheckAnimatorUses(const std::vector<AnimatorUse>& uses,
                       std::vector<ComponentRegistry::ValueProblem>& problems);

// Refuses a level in which a component of `typeName` (type T, with a const member
// `void AnimatorUses(std::vector<AnimatorUse>&) const`) sends a name its animator lacks.
template <class T>
void RequireAnimatorParameters(ComponentRegistry& registry, std::string typeName) {
    registry.AddValueCheck(std::move(typeName), [](const Component& values, auto& problems) {
        std::vector<AnimatorUse> uses;
        static_cast<const T&>(values).AnimatorUses(uses);
        CheckAnimatorUses(uses, problems);
    });
}

}  // namespace platform
