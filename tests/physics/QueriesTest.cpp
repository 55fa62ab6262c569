// Ray casts, sphere overlaps, masks, ordering and resync of the collision world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"

using namespace platform;

namespace {

// Absolute tolerance for distances and for each component of points and normals. It has to stay
// well under 0.001, the shortest nonzero hit distance expected below, or an answer of 0 would pass
// there too.
constexpr float kTol = 1e-4f;

// Layer and pose are set before the collider is added, so the box registers where it will stand,
// while its size arrives afterwards through the setter. The default rotation is the identity, as
// glm's constructor takes w first. The reference points into the scene and must not outlive it.
BoxCollider& AddBox(Scene& scene, const std::string& name, const Vec3& position, const Vec3& size,
                    const Quat& rotation = Quat(1, 0, 0, 0), int layer = 0) {
    SceneObject& o = scene.CreateObject(name);
    o.SetLayer(layer);
    o.GetTransform().SetPosition(position);
    o.GetTransform().SetRotation(rotation);
    auto& box = o.AddComponent<BoxCollider>();
    box.SetSize(size);
    return box;
}

// Follows the same order as AddBox: layer and position first, then the collider, then its radius.
SphereCollider& AddSphere(Scene& scene, const std::string& name, const Vec3& position, float radius,
                          int layer = 0) {
    SceneObject& o = scene.CreateObject(name);
    o.SetLayer(layer);
    o.GetTransform().SetPosition(position);
    auto& sphere = o.AddComponent<SphereCollider>();
    sphere.SetRadius(radius);
    return sphere;
}

void ExpectNear(const Vec3& actual, const Vec3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, kTol) << what;
    EXPECT_NEAR(actual.y, expected.y, kTol) << what;
    EXPECT_NEAR(actual.z, expected.z, kTol) << what;
}

// Keeps the order of the query's result instead of sorting it, so comparing with a list of names
// also checks the order. It dereferences each pointer, so call it while the colliders are alive.
std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
    std::vector<std::string> out;
    for (Collider* c : colliders) out.push_back(c->Object().Name());
    return out;
}

}  // namespace

// No case runs a frame before its ray, so the query itself has to take in colliders that were
// added, sized or scaled just before.
TEST(PhysicsRaycast, HitsBoxesAndSpheresWhereTheAnalyticAnswerIs) {
    // For the box yawed by 45 degrees: its nearest edge stands at z = 5 - 1.4142, and the face
    // recedes by as much as the ray is off centre, which gives 5 - 1.4142 + 0.3 = 3.8858.
    const float s2 = std::sqrt(2.0f);
    // For the box pitched by 30 degrees: the face lies 1 from the centre along its normal, hence 1
    // / cos 30 = 1.1547 along the ray, and the hit is at 3.8453.
    const float c30 = std::cos(glm::radians(30.0f));
    struct Case {
        const char* name;
        std::function<void(Scene&)> build;
        Vec3 origin;
        Vec3 direction;
        float maxDistance;
        bool hits;
        // Measured in world units along the normalised direction. This and the normal are compared
        // only when a hit is expected, so the misses leave them zero. A ray that starts inside a
        // shape expects distance 0 and a normal opposite to its direction.
        float distance;
        Vec3 normal;
    };
    const std::vector<Case> cases = {
        {"axis-aligned box", [](Scene& s) { AddBox(s, "box", {0, 0, 5}, {2, 2, 2}); },
         {0, 0, 0}, {0, 0, 1}, 10, true, 4.0f, {0, 0, -1}},
        {"direction is normalised", [](Scene& s) { AddBox(s, "box", {0, 0, 5}, {2, 2, 2}); },
         {0, 0, 0}, {0, 0, 7}, 10, true, 4.0f, {0, 0, -1}},
        {"box beyond max distance", [](Scene& s) { AddBox(s, "box", {0, 0, 5}, {2, 2, 2}); },
         {0, 0, 0}, {0, 0, 1}, 3.9f, false, 0, {}},
        {"box exactly at max distance", [](Scene& s) { AddBox(s, "box", {0, 0, 5}, {2, 2, 2}); },
         {0, 0, 0}, {0, 0, 1}, 4.0f, true, 4.0f, {0, 0, -1}},
        {"box yawed 45 degrees, off-centre ray",
         [](Scene& s) { AddBox(s, "box", {0, 0, 5}, {2, 2, 2}, AngleAxis(45, {0, 1, 0})); },
         {0.3f, 0, 0}, {0, 0, 1}, 10, true, 5.0f - s2 + 0.3f, Vec3(1, 0, -1) / s2},
        {"box pitched 30 degrees",
         [](Scene& s) { AddBox(s, "box", {0, 0, 5}, {2, 2, 2}, AngleAxis(30, {1, 0, 0})); },
         {0, 0, 0}, {0, 0, 1}, 10, true, 5.0f - 1.0f / c30, {0, 0.5f, -c30}},
        {"box under a non-uniformly scaled parent",
         [](Scene& s) {
             // The parent's z scale of 0.5 shrinks a box of size 1 to a half depth of 0.25. Its
             // near face is then at z = -0.25, which is 2.75 from the ray's origin at z = -3.
             SceneObject& parent = s.CreateObject("parent");
             parent.GetTransform().SetPosition({5, 0, 0});
             parent.GetTransform().SetLocalScale({2, 1, 0.5f});
             SceneObject& child = s.CreateObject("child", &parent.GetTransform());
             child.GetTransform().SetLocalPosition({0, 0, 0});
             child.AddComponent<BoxCollider>();
         },
         {5, 0, -3}, {0, 0, 1}, 10, true, 2.75f, {0, 0, -1}},
        {"scaled box turned 90 degrees",
         [](Scene& s) {
             // The quarter turn lays the box's own x axis along world z, so the scale of 4 set
             // below stretches it to z = 8 ... 12. Scaling along world axes instead would leave
             // the near face at 9.5.
             BoxCollider& box = AddBox(s, "box", {0, 0, 10}, {1, 1, 1}, AngleAxis(90, {0, 1, 0}));
             box.GetTransform().SetLocalScale({4, 1, 1});
         },
         {0, 0, 0}, {0, 0, 1}, 20, true, 8.0f, {0, 0, -1}},
        {"box with an offset centre",
         [](Scene& s) { AddBox(s, "box", {0, 0, 5}, {2, 2, 2}).SetCenter({0, 0, 1}); },
         {0, 0, 0}, {0, 0, 1}, 10, true, 5.0f, {0, 0, -1}},
        {"ray starting just outside a thin wall",
         [](Scene& s) { AddBox(s, "wall", {1.05f, 0, 0}, {0.1f, 1, 1.1f}); },
         {0.999f, 0, 0}, {1, 0, 0}, 10, true, 0.001f, {-1, 0, 0}},
        {"grazing ray starting just outside a thin wall",
         [](Scene& s) { AddBox(s, "wall", {1.05f, 0, 0}, {0.1f, 1, 1.1f}); },
         {0.999f, 0, 0}, {1, 0, 1}, 10, true, 0.001f * s2, {-1, 0, 0}},
        {"ray parallel to a wall, just beside it",
         [](Scene& s) { AddBox(s, "wall", {1.05f, 0, 0}, {0.1f, 1, 1.1f}); },
         {0.999f, 0, -3}, {0, 0, 1}, 10, false, 0, {}},
        {"ray starting inside a box",
         [](Scene& s) { AddBox(s, "wall", {1.05f, 0, 0}, {0.1f, 1, 1.1f}); },
         {1.05f, 0, 0}, {0, 0, 1}, 10, true, 0.0f, {0, 0, -1}},
        {"sphere straight ahead", [](Scene& s) { AddSphere(s, "ball", {0, 0, 5}, 1); },
         {0, 0, 0}, {0, 0, 1}, 10, true, 4.0f, {0, 0, -1}},
        {"sphere off-centre, scaled radius",
         [](Scene& s) {
             // The expected hit holds for a world radius of 1, that is 0.5 times the largest scale
             // factor, 2. At 0.6 off centre the surface is sqrt(1 - 0.36) = 0.8 before the centre,
             // so the distance is 5 - 0.8 = 4.2.
             SphereCollider& ball = AddSphere(s, "ball", {0, 0, 5}, 0.5f);
             ball.GetTransform().SetLocalScale({1, 2, 1});
         },
         {0.6f, 0, 0}, {0, 0, 1}, 10, true, 4.2f, {0.6f, 0, -0.8f}},
        {"sphere behind the ray", [](Scene& s) { AddSphere(s, "ball", {0, 0, -5}, 1); },
         {0, 0, 0}, {0, 0, 1}, 10, false, 0, {}},
        {"ray starting inside a sphere", [](Scene& s) { AddSphere(s, "ball", {0, 0, 0.5f}, 1); },
         {0, 0, 0}, {1, 0, 0}, 10, true, 0.0f, {-1, 0, 0}},
        {"nearest of two, the farther registered first",
         [](Scene& s) {
             // The near face of this box is at 7.5 and that of the sphere at 2.5, so a query that
             // kept the first collider it met would fail.
             AddBox(s, "far", {0, 0, 8}, {1, 1, 1});
             AddSphere(s, "near", {0, 0, 3}, 0.5f);
         },
         {0, 0, 0}, {0, 0, 1}, 10, true, 2.5f, {0, 0, -1}},
        {"long box whose centre is farther but whose face is nearer",
         [](Scene& s) {
             // The sphere's surface is at 2.5. The box is centred at 51 with a half length of 49,
             // so its face is at 2.0; choosing by centre distance would pick the sphere.
             AddSphere(s, "ball", {0, 0, 3}, 0.5f);
             AddBox(s, "long", {0, 0, 51}, {1, 1, 98});
         },
         {0, 0, 0}, {0, 0, 1}, 100, true, 2.0f, {0, 0, -1}},
        {"zero direction hits nothing", [](Scene& s) { AddSphere(s, "ball", {0, 0, 0}, 1); },
         {0, 0, 0}, {0, 0, 0}, 10, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        c.build(scene);
        RaycastHit hit;
        const bool hits = scene.Service<PhysicsWorld>().Raycast(c.origin, c.direction, c.maxDistance,
                                                                LayerMask::All(), &hit);
        // A mismatch ends the whole test, not just this case, since the checks below make sense
        // only when both sides agree.
        ASSERT_EQ(hits, c.hits);
        // Besides leaving the hit unread after a miss, this keeps the zero direction case away
        // from the normalize below, which would divide by zero.
        if (!hits) continue;
        EXPECT_NEAR(hit.distance, c.distance, kTol);
        // The point is derived from the unit direction, so the case with direction (0, 0, 7)
        // expects (0, 0, 4) and not (0, 0, 28).
        ExpectNear(hit.point, c.origin + glm::normalize(c.direction) * c.distance, "point");
        ExpectNear(hit.normal, c.normal, "normal");
        EXPECT_NE(hit.collider, nullptr);
        EXPECT_TRUE(scene.Service<PhysicsWorld>().Raycast(c.origin, c.direction, c.maxDistance,
                                                          LayerMask::All()))
            << "the form without hit information agrees";
    }
}

// Along the ray the surfaces come in the order trigger at z = 0.7, layer 3 at 1.5, layer 5 at 3.5.
// Each filter that lets one through therefore changes which collider is nearest.
TEST(PhysicsQueries, MasksAndTriggersFilterBothQueries) {
    Scene scene;
    AddBox(scene, "layer3", {0, 0, 2}, {1, 1, 1}, Quat(1, 0, 0, 0), 3);
    AddBox(scene, "layer5", {0, 0, 4}, {1, 1, 1}, Quat(1, 0, 0, 0), 5);
    SphereCollider& trigger = AddSphere(scene, "trigger", {0, 0, 1}, 0.3f, 5);
    trigger.isTrigger = true;
    PhysicsWorld& world = scene.Service<PhysicsWorld>();

    RaycastHit hit;
    // A mask has one bit for each layer number. The layer 3 box stands in front of the expected
    // one but its bit is clear.
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 10, LayerMask{1u << 5}, &hit));
    EXPECT_EQ(hit.collider->Object().Name(), "layer5") << "triggers are skipped by default";
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 10, LayerMask{1u << 5}, &hit, true));
    EXPECT_EQ(hit.collider->Object().Name(), "trigger");
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 10, LayerMask{(1u << 3) | (1u << 5)}, &hit));
    EXPECT_EQ(hit.collider->Object().Name(), "layer3");
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 10, LayerMask{1u << 4}));

    // The default is the other way round from ray casts: an overlap reports triggers unless the
    // last argument is false.
    EXPECT_EQ(Names(world.OverlapSphere({0, 0, 2}, 3, LayerMask{1u << 5})),
              (std::vector<std::string>{"layer5", "trigger"}));
    EXPECT_EQ(Names(world.OverlapSphere({0, 0, 2}, 3, LayerMask{1u << 5}, false)),
              (std::vector<std::string>{"layer5"}));
    // A default mask has no layer set, so nothing matches even though all three colliders are in
    // reach.
    EXPECT_EQ(Names(world.OverlapSphere({0, 0, 2}, 3, LayerMask{})), std::vector<std::string>{});
}

TEST(PhysicsOverlap, TestsTheExactShapeNotItsBounds) {
    Scene scene;
    // A diamond: its bounding box reaches x = 1.414, the box itself only along the diagonals.
    AddBox(scene, "diamond", {0, 0, 0}, {2, 2, 2}, AngleAxis(45, {0, 1, 0}));
    AddSphere(scene, "ball", {4, 0, 0}, 1);
    PhysicsWorld& world = scene.Service<PhysicsWorld>();
    // The diamond's face lies 1 from the origin along this diagonal and the probe's centre 1.838,
    // a gap of 0.838 against a radius of 0.2. The centre is still within the bounds of 1.414, so a
    // test of bounds alone would report it.
    EXPECT_TRUE(world.OverlapSphere({1.3f, 0, 1.3f}, 0.2f, LayerMask::All()).empty());
    EXPECT_EQ(Names(world.OverlapSphere({1.3f, 0, 0}, 0.2f, LayerMask::All())),
              (std::vector<std::string>{"diamond"}));
    // The ball begins at x = 3, leaving a gap of 0.3 to the probe's centre. Radius 0.25 falls
    // short of it and 0.35 below crosses it.
    EXPECT_TRUE(world.OverlapSphere({2.7f, 0, 0}, 0.25f, LayerMask::All()).empty());
    EXPECT_EQ(Names(world.OverlapSphere({2.7f, 0, 0}, 0.35f, LayerMask::All())),
              (std::vector<std::string>{"ball"}));
}

TEST(PhysicsOverlap, ReturnsRegistrationOrderAndDropsDeactivatedObjectsAtOnce) {
    Scene scene;
    // Spread out of order in space so that the tree's order differs from the scene's.
    AddBox(scene, "a", {2, 0, 0}, {0.5f, 0.5f, 0.5f});
    AddBox(scene, "b", {-2, 0, 0}, {0.5f, 0.5f, 0.5f});
    AddSphere(scene, "c", {0, 0, 2}, 0.3f);
    AddBox(scene, "d", {0, 0, -2}, {0.5f, 0.5f, 0.5f});
    PhysicsWorld& world = scene.Service<PhysicsWorld>();
    // The same vector serves all the calls below and is not cleared in between; the shorter lists
    // expected later hold only if each query replaces its contents.
    std::vector<Collider*> out;
    world.OverlapSphere({0, 0, 0}, 3, LayerMask::All(), out);
    EXPECT_EQ(Names(out), (std::vector<std::string>{"a", "b", "c", "d"}));

    SceneObject& b = *scene.FindByName("b");
    b.SetActive(false);
    world.OverlapSphere({0, 0, 0}, 3, LayerMask::All(), out);
    EXPECT_EQ(Names(out), (std::vector<std::string>{"a", "c", "d"}));
    // The ray ends at x = -2, so only "b", whose near face is at -2.25, could stop it. The same
    // ray hits again once "b" is back.
    EXPECT_FALSE(world.Raycast({-5, 0, 0}, {1, 0, 0}, 3.0f, LayerMask::All()));

    b.SetActive(true);  // back, and now the latest registered
    world.OverlapSphere({0, 0, 0}, 3, LayerMask::All(), out);
    EXPECT_EQ(Names(out), (std::vector<std::string>{"a", "c", "d", "b"}));
    EXPECT_TRUE(world.Raycast({-5, 0, 0}, {1, 0, 0}, 3.0f, LayerMask::All()));

    // Here only the component is switched off and its object stays active, which must remove the
    // collider from queries just the same.
    scene.FindByName("c")->GetComponent<SphereCollider>()->SetEnabled(false);
    world.OverlapSphere({0, 0, 0}, 3, LayerMask::All(), out);
    EXPECT_EQ(Names(out), (std::vector<std::string>{"a", "d", "b"}));

    scene.Destroy(*scene.FindByName("a"));
    world.OverlapSphere({0, 0, 0}, 3, LayerMask::All(), out);
    EXPECT_EQ(Names(out), (std::vector<std::string>{"d", "b"}));
    scene.Frame(0.02f);
    // Counts "b" and "d": the destroyed "a" is gone, and "c" does not count while its collider is
    // disabled, although its object still exists.
    EXPECT_EQ(world.ColliderCount(), 2);
}

TEST(PhysicsQueries, SeeAMovedTransformOrChangedShapeByTheNextQuery) {
    Scene scene;
    SceneObject& parent = scene.CreateObject("parent");
    SceneObject& child = scene.CreateObject("child", &parent.GetTransform());
    auto& ball = child.AddComponent<SphereCollider>();
    PhysicsWorld& world = scene.Service<PhysicsWorld>();
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 0, -5}, {0, 0, 1}, 10, LayerMask::All(), &hit));
    // The sphere has its default radius, and 4.5 is the distance for a radius of 0.5 at the
    // origin: 5 - 0.5.
    EXPECT_NEAR(hit.distance, 4.5f, kTol);

    parent.GetTransform().SetPosition({0, 0, 2});  // the child moves with its parent
    ASSERT_TRUE(world.Raycast({0, 0, -5}, {0, 0, 1}, 10, LayerMask::All(), &hit));
    EXPECT_NEAR(hit.distance, 6.5f, kTol);

    // Thirty moves add up to 9 units with no query or step in between, so the next query has to
    // catch up with all of them at once.
    for (int i = 0; i < 30; ++i) child.GetTransform().Translate({0.3f, 0, 0}, Space::World);
    EXPECT_FALSE(world.Raycast({0, 0, -5}, {0, 0, 1}, 10, LayerMask::All()));
    ASSERT_TRUE(world.Raycast({9, 0, -5}, {0, 0, 1}, 10, LayerMask::All(), &hit));
    EXPECT_NEAR(hit.distance, 6.5f, kTol);

    ball.SetRadius(2);
    // The sphere at z = 2 now reaches z = 4 and the probe reaches down to 3.9, so they overlap by
    // 0.1. With the earlier radius of 0.5 there would be a gap.
    EXPECT_EQ(world.OverlapSphere({9, 0, 5}, 1.1f, LayerMask::All()).size(), 1u);

    scene.Frame(0.02f);
    ball.radius = 0.5f;  // plain field and layer writes are taken at the next physics step
    child.SetLayer(6);
    scene.Frame(0.02f);
    // With radius 0.5 again the sphere ends at z = 2.5, well short of the probe's lower end at
    // 3.9.
    EXPECT_TRUE(world.OverlapSphere({9, 0, 5}, 1.1f, LayerMask::All()).empty());
    // The collider must have left layer 0 as well as joined layer 6; finding it under both masks
    // would be wrong.
    EXPECT_FALSE(world.Raycast({9, 0, -5}, {0, 0, 1}, 10, LayerMask{1u}));
    EXPECT_TRUE(world.Raycast({9, 0, -5}, {0, 0, 1}, 10, LayerMask{1u << 6}));
}

TEST(PhysicsWorldBoxes, CollectsTheEnabledSolidBoxesOnTheMaskInWorldSpace) {
    Scene scene;
    // Half extents are expected along the box's own axes, so the yaw does not swap x and z. With
    // the x scale of 2 they are 2 * 1.1 / 2 = 1.1, then 0.5 and 0.05.
    BoxCollider& wall = AddBox(scene, "wall", {1, 0, 2}, {1.1f, 1, 0.1f}, AngleAxis(90, {0, 1, 0}), 2);
    wall.GetTransform().SetLocalScale({2, 1, 1});
    wall.SetCenter({0, 0.5f, 0});
    // This box and the next three colliders each miss one condition: the layer, being solid, being
    // a box, and being active.
    AddBox(scene, "other layer", {0, 0, 0}, {1, 1, 1}, Quat(1, 0, 0, 0), 3);
    AddBox(scene, "trigger", {0, 0, 0}, {1, 1, 1}, Quat(1, 0, 0, 0), 2).isTrigger = true;
    AddSphere(scene, "ball", {0, 0, 0}, 1, 2);
    AddBox(scene, "hidden", {0, 0, 0}, {1, 1, 1}, Quat(1, 0, 0, 0), 2).Object().SetActive(false);

    std::vector<WorldBox> boxes;
    scene.Service<PhysicsWorld>().CollectStaticBoxes(LayerMask{1u << 2}, boxes);
    // Must stop the test on failure, because the checks below index the first element.
    ASSERT_EQ(boxes.size(), 1u);
    ExpectNear(boxes[0].center, {1, 0.5f, 2}, "center");
    ExpectNear(boxes[0].halfExtents, {1.1f, 0.5f, 0.05f}, "half extents");
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::fabs(glm::dot(boxes[0].rotation, AngleAxis(90, {0, 1, 0}))), 1.0f, kTol);
}

TEST(PhysicsQueries, StayExactAndOrderedInAFullMazeAfterThePhysicsStep) {
    // Every cell of a 10 x 10 grid has its own four walls (neighbours' walls coincide), as
    // the game lays them out; the step in between rebuilds the world's tree.
    constexpr int kSize = 10;
    Scene scene;
    // A wall's position in this list is its registration rank, which the expectations below
    // compare.
    std::vector<Collider*> created;
    // Ordered so that side s and side 3 - s are opposite. The twin calculation below relies on
    // this.
    const Vec3 offsets[] = {{-0.5f, 0, 0}, {0, 0, -0.5f}, {0, 0, 0.5f}, {0.5f, 0, 0}};
    for (int z = 0; z < kSize; ++z)
        for (int x = 0; x < kSize; ++x)
            for (int side = 0; side < 4; ++side) {
                const Vec3 at = Vec3(x, 0, z) + offsets[side];
                BoxCollider& wall = AddBox(scene, std::to_string(created.size()), at, {1.1f, 1, 0.1f},
                                           AngleAxis(side == 0 || side == 3 ? 90.0f : 0.0f, {0, 1, 0}));
                wall.SetCenter({0, 0.5f, 0});
                created.push_back(&wall);
            }
    scene.Frame(0.02f);
    PhysicsWorld& world = scene.Service<PhysicsWorld>();
    auto index = [&](const Collider* c) {
        return std::find(created.begin(), created.end(), c) - created.begin();
    };
    std::vector<Collider*> out;
    for (int z = 0; z < kSize; ++z)
        for (int x = 0; x < kSize; ++x) {
            SCOPED_TRACE("cell " + std::to_string(x) + ", " + std::to_string(z));
            const Vec3 centre(x, 0.5f, z);
            for (int side = 0; side < 4; ++side) {
                RaycastHit hit;
                // The offset serves as the direction although its length is 0.5, since the ray
                // normalises it. The wall's middle is 0.5 away and half its thickness is 0.05,
                // hence 0.45.
                ASSERT_TRUE(world.Raycast(centre, offsets[side], 10, LayerMask::All(), &hit));
                EXPECT_NEAR(hit.distance, 0.45f, kTol);
                // The cell's own wall and its neighbour's lie at the same distance: the one
                // registered first wins.
                const int own = (z * kSize + x) * 4 + side;
                const int dx = side == 0 ? -1 : side == 3 ? 1 : 0;
                const int dz = side == 1 ? -1 : side == 2 ? 1 : 0;
                // Both axes are checked separately because a cell number past the edge of a row is
                // still a valid index: for x = 0, z = 3, side 0 the twin formula gives 119, a wall
                // of cell (9, 2).
                const bool hasNeighbour = x + dx >= 0 && x + dx < kSize && z + dz >= 0 && z + dz < kSize;
                // For cell (2, 3), side 3 is wall 131 and its twin is side 0 of cell (3, 3), wall
                // 132, so its own wall wins. On side 0 it has wall 128 and the twin is 127, so the
                // neighbour's wins.
                const int twin = ((z + dz) * kSize + x + dx) * 4 + (3 - side);
                EXPECT_EQ(index(hit.collider), hasNeighbour ? std::min(own, twin) : own);
            }
            // The radius passes the wall faces at 0.45 by just 0.01. Walls that only come near the
            // cell's corners are about 0.64 away and stay out.
            world.OverlapSphere(centre, 0.46f, LayerMask::All(), out);
            // One extra wall for each neighbouring cell, so the overlap finds 6 in a corner, 7
            // along an edge and 8 inside.
            const int neighbours = (x > 0) + (x < kSize - 1) + (z > 0) + (z < kSize - 1);
            EXPECT_EQ(out.size(), 4u + neighbours);
            // The strict comparison also rules out a wall being reported twice.
            for (std::size_t i = 1; i < out.size(); ++i) EXPECT_LT(index(out[i - 1]), index(out[i]));
        }
}

// Walls that coincide (two cells' shared side) are met at the same distance; the ray's answer
// is the earlier registered one however the tree orders them, for walls set up where they
// stand and for walls placed once after they registered.
TEST(PhysicsRaycast, ATieBetweenCoincidentWallsGoesToTheEarlierRegistered) {
    for (const bool placedAfter : {false, true}) {
        SCOPED_TRACE(placedAfter ? "placed after registering" : "registered in place");
        Scene scene;
        // Holds the earlier wall of each pair, indexed by i and not by its place in space.
        std::vector<BoxCollider*> first;
        for (int i = 0; i < 24; ++i) {
            // Later pairs are registered in the opposite order in space, so the tree does not
            // follow registration.
            const float x = static_cast<float>(i % 2 ? 47 - i : i);
            // Both walls of a pair get the same pose and size, so registration order is all that
            // tells them apart. Pairs stand 2 apart and walls are 1.1 long, so different pairs
            // never overlap.
            for (int twin = 0; twin < 2; ++twin) {
                SceneObject& o = scene.CreateObject("wall");
                if (!placedAfter) o.GetTransform().SetPosition({x, 0.5f, 0.5f});
                auto& box = o.AddComponent<BoxCollider>();
                box.size = {1.1f, 1.0f, 0.1f};
                if (placedAfter) o.GetTransform().SetPosition({x, 0.5f, 0.5f});
                if (twin == 0) first.push_back(&box);
            }
        }
        scene.Frame(0.02f);
        PhysicsWorld& world = scene.Service<PhysicsWorld>();
        for (int i = 0; i < 24; ++i) {
            const float x = static_cast<float>(i % 2 ? 47 - i : i);
            // Each offset stays within the wall's half length of 0.55, so the ray always meets the
            // pair at x. Varying it, along with the start depth below, sends different rays at the
            // same tie.
            for (float dx : {-0.4f, -0.13f, 0.0f, 0.21f, 0.5f}) {
                RaycastHit hit;
                const Vec3 origin(x + dx, 0.5f, -0.3f - 0.1f * static_cast<float>(i % 3));
                ASSERT_TRUE(world.Raycast(origin, {0.0f, 0.0f, 1.0f}, 5.0f, LayerMask::All(), &hit));
                EXPECT_EQ(hit.collider, first[static_cast<std::size_t>(i)]) << "wall " << i << " dx " << dx;
            }
        }
    }
}
