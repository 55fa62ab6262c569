/*
 * Applies size edits, which also mark the collider changed for the world, and derives world
 * extents.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/core/Transform.h"

namespace platform {

void BoxCollider::SetSize(const Vec3& localSize) { size = localSize; }

Vec3 BoxCollider::WorldHalfExtents() const {
    // A mirrored object still gets positive extents: scale -2 with size 3 gives 3.
    return glm::abs(GetTransform().LossyScale() * Size()) * 0.5f;
}

void BoxCollider::DeclareFields(FieldVisitor& v) {
    v("center", center, kCoordinateRange);
    v("size", size, kExtentRange);
    v("isTrigger", isTrigger);
}

}  // namespace platform
