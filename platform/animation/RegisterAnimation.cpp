/*
 * Makes the animation controller section loadable and the Animator component known by name, both
 * through the registry passed in.
 */
#include "platform/animation/Animator.h"
#include "platform/data/ComponentRegistry.h"

namespace platform {

void RegisterAnimation(ComponentRegistry& registry) {
    registry.RegisterAssetKind<AnimatorController>("animationControllers",
                                                   &ParseAnimatorController);
    registry.Register<Animator>("Animator");
}

}  // namespace platform
