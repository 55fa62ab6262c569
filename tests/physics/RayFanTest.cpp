// A fan of rays from one origin answers as the world's ray cast does, for boxes turned and
// tilted, spheres, triggers and other layers, rays along the plane, steep, vertical and too
// long, inside and outside a window of yaws, and shapes around the origin itself.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RayFan.h"
#include "platform/physics/SphereCollider.h"

namespace {

using namespace platform;

TEST(RayFan, AnswersEveryRayAsTheWorldsRayCastDoes) {
    Scene scene;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> pos(-6.0f, 6.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < 160; ++i) {
        SceneObject& o = scene.CreateObject("shape");
        o.SetLayer(i % 5 == 0 ? 2 : 1);  // one in five on a layer the mask leaves out
        o.GetTransform().SetPosition({pos(rng), unit(rng) * 1.5f - 0.5f, pos(rng)});
        if (i % 7 == 0) {
            auto& s = o.AddComponent<SphereCollider>();
            s.radius = 0.1f + unit(rng) * 0.6f;
        } else {
            // Mostly maze walls turned about the vertical; some tilted and scaled.
            const bool tilted = i % 9 == 0;
            o.GetTransform().SetEulerAngles({tilted ? unit(rng) * 60.0f : 0.0f, unit(rng) * 360.0f,
                                             tilted ? unit(rng) * 30.0f : 0.0f});
            if (i % 11 == 0) o.GetTransform().SetLocalScale({1.5f, 1.0f, -0.5f});
            auto& b = o.AddComponent<BoxCollider>();
            b.size = {0.1f + unit(rng), 1.0f, 0.1f};
            b.center = {0.0f, 0.5f, 0.0f};
        }
        if (i % 13 == 0) o.GetComponent<Collider>()->isTrigger = true;
    }
    scene.Frame(0.02f);
    PhysicsWorld& world = scene.Service<PhysicsWorld>();
    const LayerMask mask{1u << 1};

    RayFan fan;
    int hits = 0;
    int checked = 0;
    for (int o = 0; o < 40; ++o) {
        const Vec3 origin(pos(rng), unit(rng), pos(rng));
        const float radius = 1.0f + unit(rng) * 6.0f;
        // Every yaw, or a window of them (degrees) that most rays keep to.
        const float spans[] = {360.0f, 90.0f, 200.0f, 12.0f, 0.0f};
        const float span = spans[o % 5];
        const float from = unit(rng) * 720.0f - 360.0f;
        fan.Begin(world, origin, radius, mask, from, span);
        for (int r = 0; r < 200; ++r) {
            const float yawDegrees = r % 3 == 0 ? unit(rng) * 360.0f : from + unit(rng) * span;
            const float yaw = yawDegrees * 3.14159265f / 180.0f;
            // Mostly flat rays; some steep, a few straight up or down.
            float up = r % 10 == 0 ? (unit(rng) - 0.5f) * 4.0f : 0.0f;
            Vec3 dir(std::sin(yaw), up, std::cos(yaw));
            if (r % 97 == 0) dir = Vec3(0.0f, r % 2 ? 1.0f : -1.0f, 0.0f);
            // Rays up to the radius, and now and then beyond it.
            const float length = radius * (r % 25 == 0 ? 1.5f : unit(rng));
            RaycastHit expected;
            RaycastHit got;
            const bool want = world.Raycast(origin, dir, length, mask, &expected);
            const bool have = fan.Cast(dir, length, &got);
            ++checked;
            ASSERT_EQ(have, want) << "origin " << o << " ray " << r;
            if (!want) continue;
            ++hits;
            EXPECT_EQ(got.collider, expected.collider) << "origin " << o << " ray " << r;
            EXPECT_FLOAT_EQ(got.distance, expected.distance);
            EXPECT_FLOAT_EQ(got.point.x, expected.point.x);
            EXPECT_FLOAT_EQ(got.point.z, expected.point.z);
            EXPECT_FLOAT_EQ(got.normal.y, expected.normal.y);
        }
    }
    EXPECT_GT(hits, checked / 4) << "the scene should block a good share of the rays";
}

TEST(RayFan, ShapesAroundTheOriginAreHitInEveryDirection) {
    Scene scene;
    SceneObject& o = scene.CreateObject("ring");
    o.GetTransform().SetPosition({0.2f, 0.0f, 0.0f});
    o.AddComponent<SphereCollider>().radius = 1.0f;  // the origin lies inside it
    scene.Frame(0.02f);
    RayFan fan;
    fan.Begin(scene.Service<PhysicsWorld>(), Vec3(0.0f), 3.0f, LayerMask::All());
    for (float yaw = 0.0f; yaw < 360.0f; yaw += 45.0f) {
        RaycastHit hit;
        const float a = yaw * 3.14159265f / 180.0f;
        ASSERT_TRUE(fan.Cast({std::sin(a), 0.0f, std::cos(a)}, 3.0f, &hit)) << yaw;
        EXPECT_EQ(hit.distance, 0.0f) << "a ray starting inside hits at once";
    }
}

}  // namespace

namespace {

// The walls a fan keeps per floor cell follow every change of the colliders on its mask: a
// fan begun again where another stood, after a wall moved, went or came, answers as the
// world's ray cast does.
TEST(RayFan, AFanBegunAgainAfterTheWallsChangedSeesTheChange) {
    Scene scene;
    auto addWall = [&](Vec3 at) -> SceneObject& {
        SceneObject& o = scene.CreateObject("wall");
        o.SetLayer(1);
        o.GetTransform().SetPosition(at);
        o.AddComponent<BoxCollider>().size = {1.1f, 1.0f, 0.1f};
        return o;
    };
    SceneObject& ahead = addWall({0.3f, 0.5f, 2.0f});
    addWall({0.3f, 0.5f, -3.0f});
    scene.Frame(0.02f);
    PhysicsWorld& world = scene.Service<PhysicsWorld>();
    const LayerMask mask{1u << 1};
    RayFan fan;
    SceneObject* added = nullptr;
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"nothing changed, another origin in the same cell", [] {}},
        {"the wall ahead moved closer", [&] { ahead.GetTransform().SetPosition({0.3f, 0.5f, 1.0f}); }},
        {"the wall ahead went", [&] { ahead.SetActive(false); }},
        {"a wall came", [&] { added = &addWall({0.4f, 0.5f, 0.8f}); }},
        {"the new wall grew", [&] { added->GetComponent<BoxCollider>()->size = {3.0f, 1.0f, 0.5f}; }},
    };
    float x = 0.1f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        const Vec3 origin(x, 0.5f, 0.2f);
        x += 0.15f;
        fan.Begin(world, origin, 4.0f, mask);
        for (int r = 0; r < 72; ++r) {
            const float yaw = static_cast<float>(r) * 5.0f * 3.14159265f / 180.0f;
            const Vec3 dir(std::sin(yaw), 0.0f, std::cos(yaw));
            RaycastHit expected, got;
            const bool want = world.Raycast(origin, dir, 4.0f, mask, &expected);
            ASSERT_EQ(fan.Cast(dir, 4.0f, &got), want) << "ray " << r;
            if (want) {
                EXPECT_FLOAT_EQ(got.distance, expected.distance) << "ray " << r;
            }
        }
    }
}

}  // namespace
