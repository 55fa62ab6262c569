#include "platform/physics/BoxCollider.h"

#include "platform/core/Transform.h"

namespace platform {

void BoxCollider::SetSize(const Vec3& localSize) {
    size = localSize;
    MarkShapeChanged();
}

Vec3 BoxCollider::WorldHalfExtents() const {
    return glm::abs(GetTransform().LossyScale() * size) * 0.5f;
}

void BoxCollider::DeclareFields(FieldVisitor& v) {
    v("center", center, kCoordinateRange);
    v("size", size, kExtentRange);
    v("isTrigger", isTrigger);
}

}  // namespace platform
