#pragma once
// An oriented box collider: `size` along the object's local axes, centred on `center`,
// scaled by the object's lossy scale and turned by its world rotation.
#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider : public Collider {
public:
    ShapeField<Vec3> size{*this, Vec3(1.0f)};  // local edge lengths, >= 0

    Vec3 Size() const { return size; }
    void SetSize(const Vec3& localSize);
    ColliderShape Shape() const override { return ColliderShape::Box; }
    // World half extents along the box's own axes: |lossy scale| * size / 2.
    Vec3 WorldHalfExtents() const;

    // Declares center, size, isTrigger (the scene data's names).
    void DeclareFields(FieldVisitor& v) override;
};

}  // namespace platform
