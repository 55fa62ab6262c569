#pragma once
// The result of one outline ray of a ghost's view.
#include "platform/core/Math.h"

namespace game {

struct ViewCastInfo {
    bool Hitted = false;           // the ray hit an obstacle
    platform::Vec3 Point{0.0f};    // the hit point, or the ray's end when nothing was hit
    float Distance = 0.0f;         // hit distance, or the full ray length; world units
    float Angle = 0.0f;            // the ray's world yaw, degrees

    ViewCastInfo() = default;
    ViewCastInfo(bool hitted, const platform::Vec3& point, float distance, float angle)
        : Hitted(hitted), Point(point), Distance(distance), Angle(angle) {}
};

}  // namespace game
