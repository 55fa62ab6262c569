#pragma once
// Distances on the maze's floor: the bot plans on the floor plane, heights left aside.
#include <cmath>

#include "platform/core/Math.h"

namespace bot {

// The distance between two points seen from above (x and z only).
inline float Flat(const platform::Vec3& a, const platform::Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

}  // namespace bot
