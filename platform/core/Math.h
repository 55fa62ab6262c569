#pragma once
// Vector and rotation types of the engine, and the conventions every part of the game shares:
// y up, the maze in the x-z plane, local +z forward, yaw 0 along +z and yaw 90 along +x.
// Euler angles are in degrees and compose roll about z first, then pitch about x, then yaw
// about y (q = yaw * pitch * roll). Interpolation fractions are clamped to [0, 1].
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;  // w, x, y, z; unit length
using Mat4 = glm::mat4;

inline constexpr Vec3 kWorldUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kWorldForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kWorldRight{1.0f, 0.0f, 0.0f};

Quat IdentityRotation();

// Rotation from Euler angles in degrees (x = pitch, y = yaw, z = roll), roll applied first.
Quat EulerToRotation(const Vec3& degrees);
// Euler angles in degrees of a rotation, each in [0, 360), the inverse of EulerToRotation.
Vec3 RotationToEuler(const Quat& rotation);
// Rotation whose +z axis points along `forward` and whose +y axis is as close to `up` as the
// forward direction allows. A zero forward gives the identity.
Quat LookRotation(const Vec3& forward, const Vec3& up = kWorldUp);
// Rotation of `degrees` about `axis` (any length > 0).
Quat AngleAxis(float degrees, const Vec3& axis);

// Spherical interpolation along the shorter arc; t clamped to [0, 1].
Quat Slerp(const Quat& a, const Quat& b, float t);
// Linear interpolation; t clamped to [0, 1].
float Lerp(float a, float b, float t);
Vec2 Lerp(const Vec2& a, const Vec2& b, float t);
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
Vec4 Lerp(const Vec4& a, const Vec4& b, float t);
// 3t^2 - 2t^3 with t clamped to [0, 1].
float SmoothStep(float t);
// Nearest whole number; exact halves go to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
int RoundToInt(float value);
float Clamp01(float value);
// Unsigned angle in degrees between two directions (0 when either is zero).
float AngleBetween(const Vec3& a, const Vec3& b);
// Unit vector along v, or zero when v is (almost) zero.
Vec3 NormalizedOrZero(const Vec3& v);
Vec2 NormalizedOrZero(const Vec2& v);
float Distance(const Vec3& a, const Vec3& b);

}  // namespace platform
