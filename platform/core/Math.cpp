#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace platform {

namespace {

// Brings an angle in degrees into [0, 360); -0 and values that round up to 360 become 0.
float WrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    if (wrapped >= 360.0f || wrapped == 0.0f) wrapped = 0.0f;
    return wrapped;
}

constexpr float kAlmostZero = 1e-5f;

// glm::angleAxis of an angle in degrees, with a zero angle written out: sin(+-0) is +-0 and
// cos(+-0) is 1, so the turn is the same to the bit without its two trigonometric calls.
Quat TurnAbout(float degrees, const Vec3& axis) {
    const float radians = glm::radians(degrees);
    if (radians == 0.0f) return Quat(1.0f, axis * (radians * 0.5f));
    return glm::angleAxis(radians, axis);
}

}  // namespace

Quat IdentityRotation() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

Quat EulerToRotation(const Vec3& degrees) {
    const Quat pitch = TurnAbout(degrees.x, kWorldRight);
    const Quat yaw = TurnAbout(degrees.y, kWorldUp);
    const Quat roll = TurnAbout(degrees.z, kWorldForward);
    return glm::normalize(yaw * pitch * roll);
}

Vec3 RotationToEuler(const Quat& rotation) {
    // For M = Ry * Rx * Rz: forward (column 2) = (cos p sin y, -sin p, cos p cos y) and the
    // y row is (cos p sin r, cos p cos r, -sin p). glm matrices are indexed [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    const float sinPitch = std::clamp(-m[2][1], -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw;
    float roll;
    if (std::abs(sinPitch) < 0.99999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis, so the whole
        // turn is given to yaw.
        pitch = sinPitch > 0.0f ? glm::half_pi<float>() : -glm::half_pi<float>();
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0.0f;
    }
    return Vec3(WrapDegrees(glm::degrees(pitch)), WrapDegrees(glm::degrees(yaw)),
                WrapDegrees(glm::degrees(roll)));
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    const Vec3 f = NormalizedOrZero(forward);
    if (f == Vec3(0.0f)) return IdentityRotation();
    Vec3 right = NormalizedOrZero(glm::cross(up, f));
    if (right == Vec3(0.0f)) {
        // Forward along up: keep the world right axis (or forward, when that is the axis)
        // as the right axis, so looking straight up is a pitch of -90 with no yaw.
        Vec3 hint = std::abs(glm::dot(f, kWorldRight)) < 0.99f ? kWorldRight : kWorldForward;
        right = glm::normalize(hint - glm::dot(hint, f) * f);
    }
    const Vec3 u = glm::cross(f, right);
    glm::mat3 basis;
    basis[0] = right;
    basis[1] = u;
    basis[2] = f;
    return glm::normalize(glm::quat_cast(basis));
}

Quat AngleAxis(float degrees, const Vec3& axis) {
    const Vec3 a = NormalizedOrZero(axis);
    if (a == Vec3(0.0f)) return IdentityRotation();
    return glm::angleAxis(glm::radians(degrees), a);
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
    return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
Vec2 Lerp(const Vec2& a, const Vec2& b, float t) { return a + (b - a) * Clamp01(t); }
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }
Vec4 Lerp(const Vec4& a, const Vec4& b, float t) { return a + (b - a) * Clamp01(t); }

float SmoothStep(float t) {
    const float c = Clamp01(t);
    return c * c * (3.0f - 2.0f * c);
}

int RoundToInt(float value) {
    // Explicit half-to-even rule, so the result does not depend on the rounding mode.
    const float lower = std::floor(value);
    const float fraction = value - lower;
    float result;
    if (fraction > 0.5f) {
        result = lower + 1.0f;
    } else if (fraction < 0.5f) {
        result = lower;
    } else {
        result = std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
    }
    return static_cast<int>(result);
}

float Clamp01(float value) {
    if (!(value > 0.0f)) return 0.0f;  // also maps NaN to 0
    return value < 1.0f ? value : 1.0f;
}

float AngleBetween(const Vec3& a, const Vec3& b) {
    if (glm::length(a) < kAlmostZero || glm::length(b) < kAlmostZero) return 0.0f;
    // atan2 of |a x b| and a . b stays exact for small and near-opposite angles.
    return glm::degrees(std::atan2(glm::length(glm::cross(a, b)), glm::dot(a, b)));
}

Vec3 NormalizedOrZero(const Vec3& v) {
    const float length = glm::length(v);
    return length < kAlmostZero ? Vec3(0.0f) : v / length;
}

Vec2 NormalizedOrZero(const Vec2& v) {
    const float length = glm::length(v);
    return length < kAlmostZero ? Vec2(0.0f) : v / length;
}

float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

}  // namespace platform
