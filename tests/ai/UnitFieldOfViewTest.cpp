// The ghost's view: the two sectors of the sight test and their strict edges, walls hiding the
// player, the escape values, the fan's rays and its wall edges, its colours, and skipping the
// fan when nothing is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "ViewFixture.h"
#include "platform/core/ScreenOutput.h"

namespace {

using platform::Vec3;
using testing_support::ViewScene;
using testing_support::ViewValues;

// World yaw of a point seen from the ghost, degrees in (-180, 180].
float YawTo(const Vec3& from, const Vec3& to) {
    return std::atan2(to.x - from.x, to.z - from.z) * 180.0f / 3.14159265f;
}

TEST(UnitFieldOfView, SeesFarOnlyInTheFrontSectorAndCloseAllAround) {
    // Ghost at (0, 0.4, 0) facing +z; front 90 degrees up to 6, all around up to 2.
    struct Case {
        const char* name;
        Vec3 player;
        bool seen;
    };
    const float s40 = std::sin(0.6981317f), c40 = std::cos(0.6981317f);
    const float s50 = std::sin(0.8726646f), c50 = std::cos(0.8726646f);
    const Case cases[] = {
        {"straight behind, within the around reach", {0, 0.4f, -1.5f}, true},
        {"straight behind, between the two reaches", {0, 0.4f, -3.0f}, false},
        {"straight ahead at the same distance", {0, 0.4f, 3.0f}, true},
        {"ahead near the front reach", {0, 0.4f, 5.5f}, true},
        {"40 degrees off the axis, beyond the around reach", {3 * s40, 0.4f, 3 * c40}, true},
        {"50 degrees off the axis, beyond the around reach", {3 * s50, 0.4f, 3 * c50}, false},
        {"50 degrees off the axis, close by", {1.5f * s50, 0.4f, 1.5f * c50}, true},
        {"beyond the front reach", {0, 0.4f, 7.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewScene v;
        platform::SceneObject& player = v.AddPlayer(c.player);
        v.Frame();
        EXPECT_EQ(v.fow->SeesPlayer(), c.seen);
        if (c.seen) {
            EXPECT_EQ(v.fow->VisiblePlayer.Get(), &player.GetTransform());
            EXPECT_EQ(v.fow->LastPlayerPosition, c.player);
        } else {
            EXPECT_EQ(v.fow->LastPlayerPosition, Vec3(0.0f)) << "zero until the first sighting";
        }
    }
}

// A front opening whose rear sector's half, as the component computes it, is exactly
// `halfRear`; found by stepping through the neighbouring floats.
float OpeningWithRearHalf(float halfRear) {
    float opening = 360.0f - 2.0f * halfRear;
    for (int i = 0; i < 64 && (360.0f - opening) * 0.5f != halfRear; ++i) {
        opening = std::nextafter(opening, (360.0f - opening) * 0.5f > halfRear ? 400.0f : -1.0f);
    }
    return opening;
}

TEST(UnitFieldOfView, APlayerExactlyOnASectorEdgeIsNotInThatSector) {
    // The opening is chosen so that half of it equals the player's angle from the axis to the
    // last bit; a hair wider and he is in.
    const Vec3 ghostAt(0.0f, 0.4f, 0.0f);
    const Vec3 front(2.0f, 0.4f, 3.0f);  // beyond the around reach: the front sector alone
    const float frontAngle = platform::AngleBetween({0, 0, 1}, platform::NormalizedOrZero(front - ghostAt));
    // Within the around reach, 70 degrees from the rear axis: on the rear sector's edge he is
    // on the front sector's edge too.
    const Vec3 rear(1.4f, 0.4f, -0.5f);
    const float rearAngle = platform::AngleBetween({0, 0, -1}, platform::NormalizedOrZero(rear - ghostAt));
    const float rearOnEdge = OpeningWithRearHalf(rearAngle);
    ASSERT_EQ((360.0f - rearOnEdge) * 0.5f, rearAngle);

    struct Case {
        const char* name;
        Vec3 player;
        float opening;  // of the front sector, degrees
        bool seen;
    };
    const Case cases[] = {
        {"front, exactly on the edge", front, 2.0f * frontAngle, false},
        {"front, just inside", front, 2.0f * frontAngle + 0.001f, true},
        {"close by, exactly on the edge both sectors share", rear, rearOnEdge, false},
        {"close by, just inside the rear sector", rear, rearOnEdge - 0.001f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewValues values;
        values.angle = c.opening;
        ViewScene v(values, ghostAt);
        v.AddPlayer(c.player);
        v.Frame();
        EXPECT_EQ(v.fow->SeesPlayer(), c.seen);
    }
}

TEST(UnitFieldOfView, AWallBetweenHidesThePlayerHoweverClose) {
    struct Case {
        const char* name;
        Vec3 player;
        Vec3 wall;
    };
    const Case cases[] = {
        {"ahead", {0, 0.4f, 0.8f}, {0, 0.5f, 0.4f}},
        {"behind, within the around reach", {0, 0.4f, -0.8f}, {0, 0.5f, -0.4f}},
        {"far ahead", {0, 0.4f, 5.0f}, {0, 0.5f, 2.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewScene v;
        v.AddPlayer(c.player);
        v.AddWall(c.wall, {2.0f, 1.0f, 0.1f});
        v.Frame();
        EXPECT_FALSE(v.fow->SeesPlayer());
    }
}

TEST(UnitFieldOfView, OtherUnitsAreNotThePlayerAndTheLastSightingIsKept) {
    ViewScene v;
    v.AddPlayer({0, 0.4f, 2.0f}, /*isPlayer=*/false);
    platform::SceneObject& player = v.AddPlayer({1.0f, 0.4f, 3.0f});
    player.GetTransform().SetEulerAngles({0, 90, 0});
    v.Frame();
    ASSERT_EQ(v.fow->VisiblePlayer.Get(), &player.GetTransform());
    EXPECT_NEAR(v.fow->LastPlayerDirection.x, 1.0f, 1e-5f);

    player.GetTransform().SetPosition({0, 0.4f, -4.0f});  // out of sight, behind
    v.Frame();
    EXPECT_FALSE(v.fow->SeesPlayer());
    EXPECT_EQ(v.fow->LastPlayerPosition, Vec3(1.0f, 0.4f, 3.0f));
    EXPECT_NEAR(v.fow->LastPlayerDirection.x, 1.0f, 1e-5f);
}

TEST(UnitFieldOfView, TheEscapeValuesTakeEffectAtTheNextPassWhenTheBookVanishes) {
    ViewScene v;
    game::AIModeSettings& escape = v.scene.Service<game::AIOptions>().Escape;
    escape.AngleOfView = 180.0f;
    escape.RangeOfView = 8.0f;
    escape.AroundAreaOfView = 4.0f;
    platform::SceneObject& player = v.AddPlayer({0, 0.4f, -3.0f});  // behind, beyond 2
    v.Frame();
    EXPECT_FALSE(v.fow->SeesPlayer());
    EXPECT_EQ(v.fow->FanVertexCount(), 1 + 91 + 271);

    v.book->OnBookDisappearing.Raise(*v.book);
    EXPECT_FLOAT_EQ(v.fow->AngleOfView(), 180.0f);
    EXPECT_FLOAT_EQ(v.fow->LeftoverAngleOfView(), 180.0f);
    EXPECT_FLOAT_EQ(v.fow->RangeOfView(), 8.0f);
    EXPECT_FLOAT_EQ(v.fow->AroundAreaOfView(), 4.0f);
    v.Frame();
    EXPECT_TRUE(v.fow->SeesPlayer()) << "the escape around reach takes him in";
    EXPECT_EQ(v.fow->FanVertexCount(), 1 + 181 + 181);
    // The fan reaches the new front range straight ahead.
    const auto& points = v.fow->ViewPoints();
    EXPECT_NEAR(points[90].z, 8.0f, 1e-4f);

    player.GetTransform().SetPosition({0, 0.4f, 7.5f});
    v.Frame();
    EXPECT_TRUE(v.fow->SeesPlayer()) << "and the escape front range";
}

TEST(UnitFieldOfView, EachSweepCastsItsRoundedRayCountPlusOne) {
    struct Case {
        const char* name;
        float angle;
        float resolution;
        int points;  // front rays + rear rays, no walls
        Vec3 first;  // the first outline point, relative to the ghost
        Vec3 last;
    };
    const Case cases[] = {
        {"90 degrees at one ray per degree", 90, 1.0f, 91 + 271, {-4.2426f, 0, 4.2426f}, {-1.4142f, 0, 1.4142f}},
        {"full circle ahead: one rear ray straight behind", 360, 1.0f, 361 + 1, {0, 0, -6}, {0, 0, -2}},
        {"no opening: one front ray straight ahead", 0, 1.0f, 1 + 361, {0, 0, 6}, {0, 0, 2}},
        {"halves round to even: 4.5 -> 4 and 13.5 -> 14", 90, 0.05f, 5 + 15, {-4.2426f, 0, 4.2426f}, {-1.4142f, 0, 1.4142f}},
        {"counts that round to 0 cast one ray each", 90, 0.004f, 1 + 2, {-4.2426f, 0, 4.2426f}, {-1.4142f, 0, 1.4142f}},
    };
    const Vec3 ghostAt(1.0f, 0.4f, 2.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewValues values;
        values.angle = c.angle;
        values.resolution = c.resolution;
        ViewScene v(values, ghostAt);
        v.Frame();
        const auto& points = v.fow->ViewPoints();
        ASSERT_EQ(static_cast<int>(points.size()), c.points);
        for (int k : {0, c.points - 1}) {
            const Vec3 expected = ghostAt + (k == 0 ? c.first : c.last);
            EXPECT_NEAR(points[k].x, expected.x, 1e-3f) << "point " << k;
            EXPECT_NEAR(points[k].z, expected.z, 1e-3f) << "point " << k;
            EXPECT_FLOAT_EQ(points[k].y, ghostAt.y);
        }
        const platform::Mesh* mesh = v.fow->FOWMesh();
        EXPECT_EQ(static_cast<int>(mesh->Vertices().size()), c.points + 1);
        EXPECT_EQ(static_cast<int>(mesh->Triangles().size()), 3 * (c.points - 1));
        EXPECT_EQ(v.fan->RuntimeMesh().get(), mesh);
    }
}

TEST(UnitFieldOfView, TheFanIsAFanAroundTheGhostInItsOwnSpace) {
    ViewScene v({}, {2.0f, 0.4f, -1.0f}, 30.0f);
    v.AddWall({2.0f, 0.5f, 2.0f}, {3.0f, 1.0f, 0.1f});
    v.Frame();
    const platform::Mesh& mesh = *v.fow->FOWMesh();
    const auto& points = v.fow->ViewPoints();
    ASSERT_EQ(mesh.Vertices().size(), points.size() + 1);
    EXPECT_EQ(mesh.Vertices()[0], Vec3(0.0f));
    for (std::size_t k = 0; k < points.size(); k += 37) {
        const Vec3 expected = v.ghost->GetTransform().InverseTransformPoint(points[k]);
        EXPECT_NEAR(glm::length(mesh.Vertices()[k + 1] - expected), 0.0f, 1e-4f) << "point " << k;
    }
    const auto& triangles = mesh.Triangles();
    for (std::size_t k = 0; k + 2 < points.size(); k += 53) {
        EXPECT_EQ(triangles[3 * k], 0);
        EXPECT_EQ(triangles[3 * k + 1], static_cast<int>(k + 1));
        EXPECT_EQ(triangles[3 * k + 2], static_cast<int>(k + 2));
    }
    EXPECT_EQ(mesh.Normals().size(), mesh.Vertices().size());
}

TEST(UnitFieldOfView, BisectionBracketsAWallCornerWithinAStepOverTwoToTheIterations) {
    // A wall ahead from x = -3 to x = 1, its near face at z = 1.95: the rays left of the
    // corner at yaw atan(1 / 1.95) hit it, the ones right of it run their full length.
    const Vec3 ghostAt(0.0f, 0.4f, 0.0f);
    const float cornerYaw = YawTo(ghostAt, {1.0f, 0.4f, 1.95f});
    for (int iterations : {4, 8}) {
        SCOPED_TRACE(iterations);
        ViewValues values;
        values.iterations = iterations;
        ViewScene v(values, ghostAt);
        v.AddWall({-1.0f, 0.5f, 2.0f}, {4.0f, 1.0f, 0.1f});
        v.Frame();
        const auto& points = v.fow->ViewPoints();
        // Two extra points at the corner, none at the far end (outside the sector).
        ASSERT_EQ(points.size(), 91u + 2u + 271u);
        int a = -1;
        for (std::size_t k = 0; k + 1 < points.size(); ++k) {
            const bool onWall = std::fabs(points[k].z - 1.95f) < 1e-3f;
            const bool atRange = std::fabs(glm::length(points[k + 1] - ghostAt) - 6.0f) < 1e-3f;
            if (onWall && atRange) {
                a = static_cast<int>(k);
                break;
            }
        }
        ASSERT_GE(a, 0) << "no point pair straddles the corner";
        const float yawA = YawTo(ghostAt, points[a]);
        const float yawB = YawTo(ghostAt, points[a + 1]);
        EXPECT_LE(yawA, cornerYaw);
        EXPECT_GE(yawB, cornerYaw);
        EXPECT_LE(yawB - yawA, 1.0f / static_cast<float>(1 << iterations) + 1e-4f);
        // The bracketing pair sits between the last ray on the wall and the first one past it.
        EXPECT_NEAR(YawTo(ghostAt, points[a - 1]), std::floor(cornerYaw), 1e-3f);
        EXPECT_NEAR(YawTo(ghostAt, points[a + 2]), std::ceil(cornerYaw), 1e-3f);
    }
}

TEST(UnitFieldOfView, NoBisectionStepsAddNoPointsAndADepthJumpIsAnEdgeToo) {
    // A near wall ahead ending at yaw 1.4 and a far one behind it ending at yaw 22.1: a depth
    // jump beyond the threshold between 1 and 2 degrees, a hit-miss corner between 22 and 23.
    struct Case {
        const char* name;
        int iterations;
        std::size_t points;
    };
    const Case cases[] = {
        {"no bisection", 0, 91 + 271},
        {"a bracketing pair at the depth jump and at the corner", 5, 91 + 271 + 2 + 2},
    };
    const float nearEnd = 1.45f * std::tan(1.4f * 3.14159265f / 180.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewValues values;
        values.iterations = c.iterations;
        ViewScene v(values);
        v.AddWall({(nearEnd - 1.5f) * 0.5f, 0.5f, 1.5f}, {nearEnd + 1.5f, 1.0f, 0.1f});
        v.AddWall({0.7f, 0.5f, 3.5f}, {1.4f, 1.0f, 0.1f});
        v.Frame();
        EXPECT_EQ(v.fow->ViewPoints().size(), c.points);
        for (const Vec3& p : v.fow->ViewPoints()) EXPECT_NE(p, Vec3(0.0f));
    }
}

TEST(UnitFieldOfView, TheFanTakesTheMaterialOfItsModeAndKeepsItForAnUnknownMode) {
    ViewScene v;
    v.Frame();
    EXPECT_EQ(v.fan->GetMaterial(), v.calm.get());
    v.fow->FOWMode = game::FOWMaterial::alarm;
    v.Frame();
    EXPECT_EQ(v.fan->GetMaterial(), v.alarm.get());
    v.fow->FOWMode = game::FOWMaterial::attention;
    v.Frame();
    EXPECT_EQ(v.fan->GetMaterial(), v.attention.get());
    v.fow->FOWMode = static_cast<game::FOWMaterial>(7);
    v.Frame();
    EXPECT_EQ(v.fan->GetMaterial(), v.attention.get());
}

TEST(UnitFieldOfView, WhenNothingIsDrawnTheGhostStillSeesButBuildsNoFan) {
    ViewScene v;
    v.scene.SetService(std::make_shared<platform::ScreenOutput>(false));
    v.AddPlayer({0, 0.4f, 3.0f});
    v.Frame();
    EXPECT_TRUE(v.fow->SeesPlayer());
    EXPECT_EQ(v.fow->FanVertexCount(), 0);
    EXPECT_TRUE(v.fow->ViewPoints().empty());
    v.fow->FOWMode = game::FOWMaterial::alarm;
    v.Frame();
    EXPECT_EQ(v.fan->GetMaterial(), v.alarm.get()) << "the colour mode is still followed";
}

}  // namespace

namespace {

TEST(UnitFieldOfView, ABookThatOutlivesItsGhostNoLongerCallsIt) {
    ViewScene v;
    v.Frame();
    v.scene.Destroy(*v.ghost);
    v.Frame();  // frees the ghost
    v.book->OnBookDisappearing.Raise(*v.book);
    EXPECT_EQ(v.book->OnBookDisappearing.SubscriberCount(), 0u);
}

}  // namespace

namespace {

// The fan is built again only when what it shows can have changed; a change of the ghost's
// place or heading, or of the walls, shows at the next pass.
TEST(UnitFieldOfView, TheFanFollowsAMoveATurnAndAChangedWallAtTheNextPass) {
    ViewScene v;
    platform::SceneObject& wall = v.AddWall({0.0f, 0.5f, 2.0f}, {3.0f, 1.0f, 0.1f});
    v.Frame();
    const std::vector<Vec3> first = v.fow->ViewPoints();
    v.Frame();
    EXPECT_EQ(v.fow->ViewPoints(), first) << "nothing changed";

    auto reachAhead = [&] {
        const Vec3 at = v.ghost->GetTransform().Position();
        float reach = 0.0f;
        for (const Vec3& p : v.fow->ViewPoints())
            if (std::fabs(p.x - at.x) < 0.05f && p.z > at.z) reach = std::max(reach, p.z - at.z);
        return reach;
    };
    EXPECT_NEAR(reachAhead(), 1.95f, 1e-3f);
    wall.GetTransform().SetPosition({0.0f, 0.5f, 3.0f});
    v.Frame();
    EXPECT_NEAR(reachAhead(), 2.95f, 1e-3f) << "the wall moved away";
    wall.SetActive(false);
    v.Frame();
    EXPECT_NEAR(reachAhead(), 6.0f, 1e-3f) << "the wall went: the full range";
    v.ghost->GetTransform().SetPosition({0.2f, 0.4f, 0.1f});
    v.Frame();
    EXPECT_NEAR(v.fow->ViewPoints().front().y, 0.4f, 1e-5f);
    EXPECT_NEAR(reachAhead(), 6.0f, 1e-3f);
    const Vec3 before = v.fow->ViewPoints().front();
    v.ghost->GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    v.Frame();
    EXPECT_GT(glm::length(v.fow->ViewPoints().front() - before), 1.0f) << "the ghost turned";
}

}  // namespace

namespace {

// A report read at the end of a run that drew nothing gets the fan the latest pass would have
// drawn, from where the ghost stood then, even if it moved (or was put away) afterwards.
TEST(UnitFieldOfView, ARunReadAtTheEndGetsTheFanOfItsLatestPass) {
    ViewScene drawn;
    drawn.AddWall({0.0f, 0.5f, 2.0f}, {3.0f, 1.0f, 0.1f});
    drawn.Frame();

    ViewScene read;
    read.scene.SetService(std::make_shared<platform::ScreenOutput>(false, true));
    read.AddWall({0.0f, 0.5f, 2.0f}, {3.0f, 1.0f, 0.1f});
    read.Frame();
    EXPECT_EQ(read.fow->FanVertexCount(), 0) << "nothing is built while the frames run";
    read.ghost->GetTransform().SetPosition({3.0f, 0.4f, -2.0f});  // after the latest pass
    read.ghost->SetActive(false);
    read.fow->BuildLastFan();
    EXPECT_EQ(read.fow->ViewPoints(), drawn.fow->ViewPoints());
    EXPECT_EQ(read.fow->FanVertexCount(), drawn.fow->FanVertexCount());

    ViewScene headless;
    headless.scene.SetService(std::make_shared<platform::ScreenOutput>(false));
    headless.Frame();
    headless.fow->BuildLastFan();
    EXPECT_EQ(headless.fow->FanVertexCount(), 0) << "nobody reads this screen";
}

}  // namespace

namespace {

// The outline the ghost's own sweep would trace ray by ray through the world's ray cast (its
// ViewCast outside a sweep), with the same edges between disagreeing rays.
std::vector<Vec3> TraceThroughTheWorld(game::UnitFieldOfView& fow, const ViewValues& values) {
    const float yaw = fow.GetTransform().EulerAngles().y;
    std::vector<Vec3> points;
    auto sweep = [&](float start, float angle, float radius) {
        const int n = std::max(0, platform::RoundToInt(angle * values.resolution));
        const float step = n > 0 ? angle / static_cast<float>(n) : 0.0f;
        game::ViewCastInfo previous;
        for (int i = 0; i <= n; ++i) {
            const game::ViewCastInfo cast = fow.ViewCast(start + step * static_cast<float>(i), radius);
            const bool exceeded = std::fabs(previous.Distance - cast.Distance) > values.threshold;
            if (i > 0 && (previous.Hitted != cast.Hitted || (previous.Hitted && cast.Hitted && exceeded))) {
                const game::EdgeInfo edge = fow.FindEdge(previous, cast, radius);
                if (edge.PointA != Vec3(0.0f)) points.push_back(edge.PointA);
                if (edge.PointB != Vec3(0.0f)) points.push_back(edge.PointB);
            }
            points.push_back(cast.Point);
            previous = cast;
        }
    };
    sweep(yaw - values.angle * 0.5f, values.angle, values.range);
    sweep(yaw + 180.0f - (360.0f - values.angle) * 0.5f, 360.0f - values.angle, values.around);
    return points;
}

// The fan gathers the walls once per pass and answers its rays from them; its outline must be
// the world's ray by ray, exactly, wherever the ghost stands: in the open, beside wall
// corners, turned off the maze's axes, and again after it turned back (its ray directions are
// kept between passes).
TEST(UnitFieldOfView, TheFanOutlineIsTheTraceThroughTheWorldsRayCast) {
    struct Case {
        const char* name;
        Vec3 at;
        float yaw;
    };
    const Case cases[] = {
        {"mid cell, facing along a corridor", {0.0f, 0.4f, 0.0f}, 0.0f},
        {"a hair from a wall corner", {0.451f, 0.4f, 0.449f}, 90.0f},
        {"touching a corner from the open side", {-0.5f, 0.4f, 0.5f + 0.06f}, 200.0f},
        {"turned off the axes near a crossing", {1.2f, 0.4f, 0.8f}, 33.3f},
    };
    ViewValues values;
    values.range = 4.0f;
    values.around = 1.2f;
    values.iterations = 4;
    values.threshold = 0.3f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewScene v(values, c.at, c.yaw);
        // A few cells of a maze: walls 1.1 long, thick 0.1, around cells of side 1.
        for (int z = -2; z <= 2; ++z)
            for (int x = -2; x <= 2; ++x) {
                if ((x + z) % 2 == 0) v.AddWall({x + 0.5f, 0.5f, z + 0.0f}, {0.1f, 1.0f, 1.1f});
                if ((x * z) % 3 == 1) v.AddWall({x + 0.0f, 0.5f, z + 0.5f}, {1.1f, 1.0f, 0.1f});
            }
        v.Frame();
        EXPECT_EQ(v.fow->ViewPoints(), TraceThroughTheWorld(*v.fow, values));
        v.ghost->GetTransform().SetEulerAngles({0.0f, c.yaw + 17.0f, 0.0f});
        v.Frame();
        EXPECT_EQ(v.fow->ViewPoints(), TraceThroughTheWorld(*v.fow, values)) << "turned";
        v.ghost->GetTransform().SetEulerAngles({0.0f, c.yaw, 0.0f});
        v.ghost->GetTransform().Translate({0.01f, 0.0f, 0.0f}, platform::Space::World);
        v.Frame();
        EXPECT_EQ(v.fow->ViewPoints(), TraceThroughTheWorld(*v.fow, values)) << "turned back";
    }
}

}  // namespace
