#pragma once
// Base of the widgets that draw something (Image, Text): a colour (r g b a in [0, 1], straight
// alpha) and whether the pointer routing may hit it. A visual draws inside its object's
// WidgetRect; without one it draws nothing and is never hit.
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"

namespace platform {

class WidgetRect;

class Visual : public Component, public AnimatedColourTarget, public AnimatedWidgetTarget {
public:
    Vec4 colour{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget = true;

    void DeclareFields(FieldVisitor& v) override;

    // The WidgetRect of its own object, or null.
    WidgetRect* GetWidgetRect() const;

    void OnAnimatedColour(const Vec4& c) override { colour = c; }
    // An alpha track fades the object's WidgetGroup when it has one, this visual otherwise.
    void OnAnimatedAlpha(float alpha) override;
};

}  // namespace platform
