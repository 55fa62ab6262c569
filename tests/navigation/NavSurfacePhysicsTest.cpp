/*
 * Bakes a NavSurface from box colliders in a scene and checks the result through path queries. The
 * fixture builds a walled room cut in two by a divider, and the surface takes only the wall layer.
 * A Partial path from one half to the other means the divider is in the mesh, a Complete one that
 * it is not.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Scene.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavSurface.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/BoxCollider.h"

using namespace platform;

namespace {

constexpr int kWallLayer = 3;
constexpr int kOtherLayer = 4;

// A room 6 x 2 made of box-collider walls, split in two by a wall across x = 3, and a surface
// baking the wall layer.
class SurfaceOverColliders : public ::testing::Test {
protected:
    Scene scene;
    NavSurface* surface = nullptr;
    SceneObject* divider = nullptr;

    SceneObject& Wall(const Vec3& centre, const Vec3& size, int layer = kWallLayer) {
        SceneObject& o = scene.CreateObject("wall");
        o.SetLayer(layer);
        o.GetTransform().SetPosition(centre);
        o.AddComponent<BoxCollider>().SetSize(size);
        return o;
    }

    void SetUp() override {
        // 6.1 is the 6 between wall centres plus one thickness of 0.1, so the corners are closed.
        Wall({3, 0.5f, 0}, {6.1f, 1, 0.1f});
        Wall({3, 0.5f, 2}, {6.1f, 1, 0.1f});
        Wall({0, 0.5f, 1}, {0.1f, 1, 2.1f});
        Wall({6, 0.5f, 1}, {0.1f, 1, 2.1f});
        // This pointer is kept while another object is created, so the scene must not move its
        // objects.
        divider = &Wall({3, 0.5f, 1}, {0.1f, 1, 2.1f});
        SceneObject& o = scene.CreateObject("surface");
        surface = &o.AddComponent<NavSurface>();
        // A bit mask by layer number: layer 3 is 1 << 3 = 8.
        surface->layers.bits = 1u << kWallLayer;
    }

    NavPathStatus Status(const Vec3& from, const Vec3& to) {
        std::vector<Vec3> corners;
        return scene.Service<NavigationWorld>().FindPath(from, to, corners);
    }
};

TEST_F(SurfaceOverColliders, BakesTheCollidersOnItsLayersOnly) {
    Wall({1.5f, 0.5f, 1}, {0.1f, 1, 2.1f}, kOtherLayer);  // not baked: the way stays open
    ASSERT_TRUE(surface->Bake());
    EXPECT_TRUE(surface->IsBaked());
    EXPECT_GT(surface->PolygonCount(), 0);
    // The extra wall at x = 1.5 stands between these points and would make this Partial if it were
    // baked.
    EXPECT_EQ(Status({0.5f, 0, 1}, {2.5f, 0, 1}), NavPathStatus::Complete);
    EXPECT_EQ(Status({0.5f, 0, 1}, {5.5f, 0, 1}), NavPathStatus::Partial);
}

TEST_F(SurfaceOverColliders, AWallDeactivatedBeforeARebakeOpensTheWay) {
    ASSERT_TRUE(surface->Bake());
    EXPECT_EQ(Status({0.5f, 0, 1}, {5.5f, 0, 1}), NavPathStatus::Partial);
    divider->SetActive(false);
    ASSERT_TRUE(surface->Bake());
    EXPECT_EQ(Status({0.5f, 0, 1}, {5.5f, 0, 1}), NavPathStatus::Complete);

    SceneObject& o = scene.CreateObject("agent");
    o.GetTransform().SetPosition({0.5f, 0, 1});
    NavAgent& agent = o.AddComponent<NavAgent>();
    agent.speed = 2.0f;
    ASSERT_TRUE(agent.SetDestination({5.5f, 0, 1}));
    // Arrival ends the loop; 200 steps is the cap for an agent that doesn't get there.
    for (int i = 0; i < 200 && agent.HasPath(); ++i) scene.Frame(Clock::kPhysicsStep);
    EXPECT_FALSE(agent.HasPath());
    EXPECT_LT(Distance(o.GetTransform().Position(), {5.5f, 0, 1}), 0.01f);
}

}  // namespace
