#pragma once
// Fades a whole widget and everything below it: every visual under the group draws with its
// alpha multiplied by `alpha` (and by the alpha of any enclosing groups). Touches are not
// affected. An "alpha" animation track on the group's object animates it.
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"

namespace platform {

class Visual;

class WidgetGroup : public Component, public AnimatedWidgetTarget {
public:
    float alpha = 1.0f;  // 0 ... 1

    void DeclareFields(FieldVisitor& v) override;
    void OnAnimatedAlpha(float a) override { alpha = a; }
};

// The product of the alphas of the enabled groups on the visual's object and above it, up to
// its canvas; 1 without groups.
float GroupAlpha(const Visual& visual);

}  // namespace platform
