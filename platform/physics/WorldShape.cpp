/*
 * Turns a collider's local shape into world-space centre, axes, size and bounds, computed afresh
 * from its transform on each call.
 */
#include "platform/physics/WorldShape.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"

namespace platform {

WorldShape ComputeWorldShape(const Collider& collider) {
    WorldShape w;
    const Transform& t = collider.GetTransform();
    w.center = t.TransformPoint(collider.Center());
    const Vec3 scale = glm::abs(t.LossyScale());
    if (collider.Shape() == ColliderShape::Box) {
        const auto& box = static_cast<const BoxCollider&>(collider);
        w.rotation = t.Rotation();
        w.shape = ColliderShape::Box;
        // Halved because Size spans the whole edge; the outer abs keeps a negative size from
        // giving negative half extents.
        w.half = glm::abs(scale * box.Size()) * 0.5f;
        const glm::mat3 m = glm::mat3_cast(w.rotation);
        for (int i = 0; i < 3; ++i) {
            w.axis[i] = glm::normalize(m[i]);
            // Adds up each axis's reach from zero: half extents (2, 1, 1) turned 45 degrees about
            // y give x = 1.414 + 0.707 = 2.121.
            w.extent += glm::abs(w.axis[i]) * w.half[i];
        }
    } else {
        const auto& sphere = static_cast<const SphereCollider&>(collider);
        w.shape = ColliderShape::Sphere;
        w.radius = std::fabs(sphere.Radius()) * std::max({scale.x, scale.y, scale.z});
        // RayFan takes a sphere's radius from half.x, not from radius.
        w.half = Vec3(w.radius);
        w.extent = Vec3(w.radius);
    }
    return w;
}

}  // namespace platform
