/*
 * Pins down the axis, angle and rounding conventions of the math helpers: +z is forward, +y is up,
 * and a yaw of 90 degrees faces +x. Most tests walk a table of cases and name the current one in a
 * trace, so a failure tells which row broke. Rotations are compared either by where they send the
 * axes or as whole turns, because different angles or quaternions can describe the same one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Math.h"

using namespace platform;

namespace {

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Same rotation (q and -q are the same turn).
void ExpectSameRotation(const Quat& a, const Quat& b) {
    // For unit quaternions the dot product is the cosine of half the angle between the two turns.
    // The tolerance of 1e-5 therefore lets through a difference of up to about half a degree.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f);
}

}  // namespace

TEST(MathConventions, EulerAnglesMapToTheSharedAxes) {
    struct Case {
        const char* name;
        Vec3 euler;
        Vec3 forward;
        Vec3 up;
    };
    // The last row fixes the order. Roll takes up to (-1, 0, 0), pitch takes forward to (0, -1,
    // 0), and yaw then takes up to (0, 0, 1). With yaw first and roll last, forward would end at
    // (0, 1, 0).
    const Case cases[] = {
        {"identity", {0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {"yaw 90 faces +x", {0, 90, 0}, {1, 0, 0}, {0, 1, 0}},
        {"yaw -90 faces -x", {0, -90, 0}, {-1, 0, 0}, {0, 1, 0}},
        {"pitch 90 faces down", {90, 0, 0}, {0, -1, 0}, {0, 0, 1}},
        {"roll 90 tips up to -x", {0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},
        {"roll before pitch before yaw", {90, 90, 90}, {0, -1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Quat q = EulerToRotation(c.euler);
        ExpectNear(q * kWorldForward, c.forward);
        ExpectNear(q * kWorldUp, c.up);
    }
}

TEST(MathConventions, RotationToEulerRoundTripsIntoZeroTo360) {
    const Vec3 cases[] = {{30, 45, 60}, {-30, -120, 10}, {89, 200, -170}, {-89.5f, 0, 0}, {0, 359.5f, 0}};
    for (const Vec3& euler : cases) {
        SCOPED_TRACE(testing::Message() << euler.x << " " << euler.y << " " << euler.z);
        const Vec3 back = RotationToEuler(EulerToRotation(euler));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // Compares turns, not angles, since the angles that come back may be another triple for
        // the same rotation.
        ExpectSameRotation(EulerToRotation(back), EulerToRotation(euler));
    }
    ExpectNear(RotationToEuler(EulerToRotation({-30, 90, 0})), {330, 90, 0});
    // At a pitch of 90 degrees yaw and roll turn about the same line, so the split between them is
    // not unique and only the rotation can be checked.
    ExpectSameRotation(EulerToRotation(RotationToEuler(EulerToRotation({90, 40, 20}))),
                       EulerToRotation({90, 40, 20}));
}

TEST(MathConventions, LookRotationKeepsWorldUpAndHandlesDegenerateForwards) {
    struct Case {
        const char* name;
        Vec3 forward;
        Vec3 expectedUp;
    };
    // Up is world up without its part along forward: for (0, -1, 1) that leaves (0, 0.5, 0.5), or
    // (0, 0.7071, 0.7071) at unit length. Straight up and down leave nothing, so the expected up
    // is the one a pitch of -90 or 90 gives.
    const Case cases[] = {
        {"level", {1, 0, 1}, {0, 1, 0}},
        {"tilted down", {0, -1, 1}, {0, 0.7071068f, 0.7071068f}},
        {"straight up", {0, 1, 0}, {0, 0, -1}},
        {"straight down", {0, -3, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Quat q = LookRotation(c.forward);
        ExpectNear(q * kWorldForward, glm::normalize(c.forward));
        ExpectNear(q * kWorldUp, c.expectedUp);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
    }
    ExpectSameRotation(LookRotation(Vec3(0.0f)), IdentityRotation());
}

TEST(MathConventions, RoundToIntSendsHalvesToTheEvenNeighbour) {
    // The halves are exact in float, so they are true ties: 2.5 goes down to 2 and 3.5 up to 4,
    // where rounding away from zero would give 3 and 4.
    const std::pair<float, int> cases[] = {{2.5f, 2},  {3.5f, 4},   {-2.5f, -2}, {-3.5f, -4},
                                           {0.5f, 0},  {1.5f, 2},   {2.4f, 2},   {2.6f, 3},
                                           {-0.4f, 0}, {-2.6f, -3}, {7.0f, 7}};
    for (auto [value, expected] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(RoundToInt(value), expected);
    }
}

TEST(MathConventions, InterpolationClampsItsFraction) {
    EXPECT_EQ(Lerp(2.0f, 4.0f, -1.0f), 2.0f);
    EXPECT_EQ(Lerp(2.0f, 4.0f, 0.5f), 3.0f);
    EXPECT_EQ(Lerp(2.0f, 4.0f, 3.0f), 4.0f);
    EXPECT_EQ(Lerp(Vec3(0), Vec3(2), 7.0f), Vec3(2));
    EXPECT_EQ(SmoothStep(0.5f), 0.5f);
    EXPECT_EQ(SmoothStep(2.0f), 1.0f);
    // 3t² - 2t³ at 0.25 is 0.1875 - 0.03125 = 0.15625.
    EXPECT_NEAR(SmoothStep(0.25f), 0.15625f, 1e-6f);
    const Quat a = EulerToRotation({0, 10, 0});
    const Quat b = EulerToRotation({0, 350, 0});
    ExpectSameRotation(Slerp(a, b, 2.0f), b);
    ExpectSameRotation(Slerp(a, b, -1.0f), a);
    ExpectSameRotation(Slerp(a, b, 0.5f), IdentityRotation());  // the shorter arc, through 0
}

TEST(MathConventions, AnglesAndNormalsOfZeroVectorsAreZero) {
    EXPECT_NEAR(AngleBetween({1, 0, 0}, {0, 0, 5}), 90.0f, 1e-4f);
    EXPECT_NEAR(AngleBetween({1, 0, 0}, {-1, 0, 0}), 180.0f, 1e-4f);
    // About 0.001 radians. The cosine is only 5e-7 below 1, a handful of float steps, so an angle
    // taken from it alone would be coarse.
    EXPECT_NEAR(AngleBetween({1, 0, 0}, {1, 0.001f, 0}), 0.0573f, 1e-3f);
    EXPECT_EQ(AngleBetween({0, 0, 0}, {1, 0, 0}), 0.0f);
    EXPECT_EQ(NormalizedOrZero(Vec3(0.0f)), Vec3(0.0f));
    EXPECT_EQ(NormalizedOrZero(Vec2(0.0f, 3.0f)), Vec2(0.0f, 1.0f));
    // The axis has length 2 and must still give a plain quarter turn.
    ExpectNear(AngleAxis(90.0f, {0, 2, 0}) * kWorldForward, {1, 0, 0});
}

// Zero angles are turned without trigonometry; the rotation must still be the one the three
// axis turns give, to the bit, signed zeros included (stored runs replay from these values).
TEST(MathConventions, EulerToRotationOfZeroAnglesIsTheFullComputationToTheBit) {
    const Vec3 cases[] = {{0, 0, 0}, {-0.0f, 90, 0}, {0, -33.3f, -0.0f}, {12.5f, 0, 0}, {0, 0, -170}, {5, 6, 7}};
    for (const Vec3& d : cases) {
        SCOPED_TRACE(testing::Message() << d.x << " " << d.y << " " << d.z);
        // The rightmost factor acts first: roll, then pitch, then yaw.
        const Quat full = glm::normalize(glm::angleAxis(glm::radians(d.y), kWorldUp) *
                                         glm::angleAxis(glm::radians(d.x), kWorldRight) *
                                         glm::angleAxis(glm::radians(d.z), kWorldForward));
        const Quat got = EulerToRotation(d);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(got[i], full[i]);
            // 0.0f == -0.0f holds, so the comparison above cannot tell the two zeros apart.
            EXPECT_EQ(std::signbit(got[i]), std::signbit(full[i]));
        }
    }
}
