#pragma once
// The two outline points that bracket a wall edge between two neighbouring view rays; a side
// the bisection never moved stays the zero vector.
#include "platform/core/Math.h"

namespace game {

struct EdgeInfo {
    platform::Vec3 PointA{0.0f};  // last point on the side of the first ray
    platform::Vec3 PointB{0.0f};  // last point on the side of the second ray

    EdgeInfo() = default;
    EdgeInfo(const platform::Vec3& pointA, const platform::Vec3& pointB)
        : PointA(pointA), PointB(pointB) {}
};

}  // namespace game
