// The character body keeps its object out of walls while it moves.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"

using namespace platform;

namespace {

constexpr int kWallLayer = 4;

// Moves its object by `velocity` (units per second) every physics step, as a player would.
struct Mover : Component {
    Vec3 velocity{0.0f};
    void OnPhysicsStep() override { GetTransform().Translate(velocity * Time().DeltaTime(), Space::World); }
};

// A maze wall: 1.1 long, 1 high, 0.1 thick, standing on the floor, its middle at `middle`.
BoxCollider& AddWall(Scene& scene, const Vec3& middle, float yawDegrees, int layer = kWallLayer) {
    SceneObject& o = scene.CreateObject("wall");
    o.SetLayer(layer);
    o.GetTransform().SetPosition(middle);
    o.GetTransform().SetRotation(AngleAxis(yawDegrees, {0, 1, 0}));
    auto& box = o.AddComponent<BoxCollider>();
    box.SetSize({1.1f, 1, 0.1f});
    box.SetCenter({0, 0.5f, 0});
    return box;
}

struct Player {
    SceneObject* object;
    Mover* mover;
    CharacterBody* body;
    Transform& T() const { return object->GetTransform(); }
};

Player AddPlayer(Scene& scene, const Vec3& at, const Vec3& velocity) {
    SceneObject& o = scene.CreateObject("player");
    o.GetTransform().SetPosition(at);
    o.AddComponent<SphereCollider>();  // its own collider, on the wall layer, must not block it
    o.SetLayer(kWallLayer);
    Player p{&o, &o.AddComponent<Mover>(), &o.AddComponent<CharacterBody>()};
    p.mover->velocity = velocity;
    p.body->blockingLayers = LayerMask{1u << kWallLayer};
    return p;
}

}  // namespace

TEST(CharacterBody, StopsAtAThinWallAndSlidesAlongIt) {
    struct Case {
        const char* name;
        Vec3 velocity;
        float expectedZ;  // after 1 s
    };
    const Case cases[] = {
        {"straight at the wall", {2, 0, 0}, 0.0f},
        {"slanting into the wall", {2, 0, 0.5f}, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        AddWall(scene, {1, 0, 0}, 90);  // spans z -0.55 ... 0.55, face at x = 0.95
        AddWall(scene, {1, 0, 1.1f}, 90);
        Player p = AddPlayer(scene, {0, 0, 0}, c.velocity);
        float maxX = 0.0f;
        for (int i = 0; i < 50; ++i) {
            scene.Frame(0.02f);
            maxX = std::max(maxX, p.T().Position().x);
        }
        EXPECT_NEAR(maxX, 0.95f - 0.25f, 1e-4f) << "never into the wall";
        EXPECT_NEAR(p.T().Position().z, c.expectedZ, 1e-3f) << "slides freely along it";
        EXPECT_NEAR(p.T().Position().y, 0.0f, 1e-6f);
    }
}

TEST(CharacterBody, HoldsInACornerAndIgnoresTriggersOtherLayersAndFloors) {
    Scene scene;
    AddWall(scene, {1, 0, 0}, 90);   // face at x = 0.95
    AddWall(scene, {0.5f, 0, 0.5f}, 0);  // face at z = 0.45
    AddWall(scene, {0.5f, 0, -0.6f}, 0, kWallLayer + 1);  // not a blocking layer
    AddWall(scene, {-0.3f, 0, 0}, 90).isTrigger = true;
    SceneObject& floor = scene.CreateObject("floor");
    floor.SetLayer(kWallLayer);
    floor.GetTransform().SetPosition({0, -0.05f, 0});
    floor.AddComponent<BoxCollider>().SetSize({10, 0.1f, 10});  // its top touches the feet
    Player p = AddPlayer(scene, {0.5f, 0, 0}, {2, 0, 2});
    for (int i = 0; i < 50; ++i) scene.Frame(0.02f);
    EXPECT_NEAR(p.T().Position().x, 0.7f, 1e-3f);
    EXPECT_NEAR(p.T().Position().z, 0.2f, 1e-3f);

    p.mover->velocity = {-2, 0, -2};  // back out through the trigger and the other layer
    for (int i = 0; i < 25; ++i) scene.Frame(0.02f);
    EXPECT_NEAR(p.T().Position().x, -0.3f, 1e-3f);
    EXPECT_NEAR(p.T().Position().z, -0.8f, 1e-3f);
}

TEST(CharacterBody, ResolvesOnRequestAndLeavesOnTheNearerSide) {
    Scene scene;
    AddWall(scene, {0, 0, 0}, 0);  // along x, faces at z = +-0.05
    SceneObject& o = scene.CreateObject("body");
    auto& body = o.AddComponent<CharacterBody>();
    body.blockingLayers = LayerMask{1u << kWallLayer};
    o.GetTransform().SetPosition({0.2f, 0, 0.01f});  // centre inside the wall
    EXPECT_TRUE(body.ResolvePenetration());
    EXPECT_NEAR(o.GetTransform().Position().z, 0.3f, 1e-4f);
    EXPECT_NEAR(o.GetTransform().Position().x, 0.2f, 1e-4f);
    EXPECT_FALSE(body.ResolvePenetration());

    o.GetTransform().SetPosition({0.2f, 1.5f, 0.0f});  // above the wall
    EXPECT_FALSE(body.ResolvePenetration());
}
