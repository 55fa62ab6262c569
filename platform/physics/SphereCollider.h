#pragma once
// A sphere collider of `radius` around `center`; the radius scales with the largest
// absolute axis of the object's lossy scale.
#include "platform/physics/Collider.h"

namespace platform {

class SphereCollider : public Collider {
public:
    ShapeField<float> radius{*this, 0.5f};  // local units, >= 0

    float Radius() const { return radius; }
    void SetRadius(float localRadius);
    ColliderShape Shape() const override { return ColliderShape::Sphere; }
    // radius * the largest absolute lossy scale axis.
    float WorldRadius() const;

    // Declares center, radius, isTrigger (the scene data's names).
    void DeclareFields(FieldVisitor& v) override;
};

}  // namespace platform
