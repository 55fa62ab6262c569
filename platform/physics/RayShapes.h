#pragma once
// Exact ray tests against the two collider shapes, shared by the physics world's ray cast and
// the ray fan, so both answer a ray the same way. Rays are a unit direction `d` from `o`; on a hit
// within [0, maxT] they write the distance and the outward normal. A ray starting inside or on a
// shape hits at t = 0 with the normal against the ray.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/core/Math.h"

namespace platform {

// An oriented box given by the ray origin's offsets from its centre along its unit axes
// (lo[i] = dot(o - center, axis[i])), the axes and the half extents along them. Many rays from
// one origin (a view fan) work the offsets out once per box; the answer is RayOrientedBox's.
inline bool RayOrientedBoxFrom(const float (&lo)[3], const Vec3 (&axis)[3], const Vec3& half,
                               const Vec3& d, float maxT, float& tOut, Vec3& normalOut) {
    float tNear = -std::numeric_limits<float>::infinity();
    float tFar = std::numeric_limits<float>::infinity();
    int nearAxis = -1;
    float nearSign = 1.0f;
    for (int i = 0; i < 3; ++i) {
        const float ld = glm::dot(d, axis[i]);
        const float h = half[i];
        if (std::fabs(ld) < 1e-12f) {
            if (lo[i] < -h || lo[i] > h) return false;
            continue;
        }
        float t1 = (-h - lo[i]) / ld;
        float t2 = (h - lo[i]) / ld;
        // Entering through the -h face when moving along +axis, so its normal is -axis.
        float sign = -1.0f;
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1.0f;
        }
        if (t1 > tNear) {
            tNear = t1;
            nearAxis = i;
            nearSign = sign;
        }
        tFar = std::min(tFar, t2);
        if (tNear > tFar || tFar < 0.0f) return false;
    }
    if (tNear <= 0.0f || nearAxis < 0) {
        tOut = 0.0f;
        normalOut = -d;
        return true;
    }
    if (tNear > maxT) return false;
    tOut = tNear;
    normalOut = axis[nearAxis] * nearSign;
    return true;
}

// An oriented box: centre, unit axes and half extents along them.
inline bool RayOrientedBox(const Vec3& center, const Vec3 (&axis)[3], const Vec3& half,
                           const Vec3& o, const Vec3& d, float maxT, float& tOut,
                           Vec3& normalOut) {
    const Vec3 rel = o - center;
    const float lo[3] = {glm::dot(rel, axis[0]), glm::dot(rel, axis[1]), glm::dot(rel, axis[2])};
    return RayOrientedBoxFrom(lo, axis, half, d, maxT, tOut, normalOut);
}

// A sphere given by the ray origin's offset from its centre (oc = o - center) and
// c = dot(oc, oc) - radius * radius, worked out once for many rays from one origin; the answer
// is RaySphere's.
inline bool RaySphereFrom(const Vec3& oc, float c, const Vec3& center, float radius, const Vec3& o,
                          const Vec3& d, float maxT, float& tOut, Vec3& normalOut) {
    if (c <= 0.0f) {
        tOut = 0.0f;
        normalOut = -d;
        return true;
    }
    const float b = glm::dot(oc, d);
    if (b > 0.0f) return false;  // outside and moving away
    // Distance of the centre from the ray line, squared, taken without cancellation.
    const Vec3 closest = oc - d * b;
    const float disc = radius * radius - glm::dot(closest, closest);
    if (disc < 0.0f) return false;
    const float t = -b - std::sqrt(disc);
    if (t > maxT) return false;
    tOut = std::max(t, 0.0f);
    normalOut = glm::normalize(o + d * tOut - center);
    return true;
}

inline bool RaySphere(const Vec3& center, float radius, const Vec3& o, const Vec3& d, float maxT,
                      float& tOut, Vec3& normalOut) {
    const Vec3 oc = o - center;
    const float c = glm::dot(oc, oc) - radius * radius;
    return RaySphereFrom(oc, c, center, radius, o, d, maxT, tOut, normalOut);
}

}  // namespace platform
