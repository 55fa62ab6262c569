/*
 * Stores a sphere's local radius, declares its fields and works out the world radius on demand.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"

namespace platform {

void SphereCollider::SetRadius(float localRadius) { radius = localRadius; }

float SphereCollider::WorldRadius() const {
    const Vec3 s = glm::abs(GetTransform().LossyScale());
    // Radius 0.5 under scale (1, -3, 2) gives 1.5, so a stretched sphere stays round.
    return Radius() * std::max({s.x, s.y, s.z});
}

void SphereCollider::DeclareFields(FieldVisitor& v) {
    v("center", center, kCoordinateRange);
    v("radius", radius, kExtentRange);
    v("isTrigger", isTrigger);
}

}  // namespace platform
