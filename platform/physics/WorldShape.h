#pragma once
// Where a collider's shape lies in the world: its centre, rotation, axes and half extents (a
// box) or radius (a sphere), and the half size of its axis-aligned bounds, all from the
// object's world transform (position, rotation and lossy scale). The collision world's proxies,
// its static boxes and the ray fans all take the shape from here, so they always agree.
#include "platform/core/Math.h"
#include "platform/physics/Collider.h"

namespace platform {

struct WorldShape {
    ColliderShape shape = ColliderShape::Box;
    Vec3 center{0.0f};
    // A box's world rotation (its object's); a sphere's stays the identity, since turning a
    // sphere changes nothing and moving colliders resync every step.
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Box axes in world space (unit length); a sphere's are the world axes.
    Vec3 axis[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
    Vec3 half{0.0f};      // box half extents along the axes; a sphere's radius in each
    float radius = 0.0f;  // a sphere's; 0 for a box
    Vec3 extent{0.0f};    // half size of the axis-aligned bounds about the centre
};

WorldShape ComputeWorldShape(const Collider& collider);

}  // namespace platform
