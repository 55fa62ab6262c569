/*
 * Checks how a Transform combines its local position, rotation and scale with those of its
 * parents, how world setters and reparenting convert back, and how version counters record
 * changes. Several tests start from the same two-object chain, whose turned and scaled parent
 * makes a wrong order of scale, rotation and translation show up in the numbers.
 */
#include <gtest/gtest.h>

#include "platform/core/Scene.h"

using namespace platform;

namespace {

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// parent at (10, 0, 0), yaw 90, scale 2; child at local (0, 0, 1).
struct Chain {
    // Members are initialised in this order, so the scene must stay first: both references point
    // into objects it creates, and the child needs the parent's transform.
    Scene scene;
    Transform& parent = scene.CreateObject("Parent").GetTransform();
    Transform& child = scene.CreateObject("Child", &parent).GetTransform();
    Chain() {
        parent.SetLocalPosition({10, 0, 0});
        parent.SetLocalEulerAngles({0, 90, 0});
        parent.SetLocalScale(Vec3(2.0f));
        child.SetLocalPosition({0, 0, 1});
    }
};

}  // namespace

TEST(Transform, WorldPlacementFollowsTheParentChainWithScale) {
    Chain c;
    // The child's (0, 0, 1) is scaled to (0, 0, 2), turned by yaw 90 to (2, 0, 0), then moved by
    // 10 along x.
    ExpectNear(c.child.Position(), {12, 0, 0});
    ExpectNear(c.child.Forward(), {1, 0, 0});
    ExpectNear(c.child.LossyScale(), {2, 2, 2});
    ExpectNear(c.child.EulerAngles(), {0, 90, 0});
    ExpectNear(c.parent.TransformPoint({0, 1, 1}), {12, 2, 0});
    ExpectNear(c.parent.InverseTransformPoint({12, 2, 0}), {0, 1, 1});
    const Vec4 viaMatrix = c.child.LocalToWorld() * Vec4(0, 0, 0, 1);
    ExpectNear(Vec3(viaMatrix), {12, 0, 0});
}

TEST(Transform, WorldSettersConvertToLocal) {
    Chain c;
    c.child.SetPosition({10, 0, 4});
    // The offset from the parent is (0, 0, 4); undoing yaw 90 gives (-4, 0, 0), and undoing scale
    // 2 gives (-2, 0, 0).
    ExpectNear(c.child.LocalPosition(), {-2, 0, 0});
    c.child.SetRotation(EulerToRotation({0, 180, 0}));
    ExpectNear(c.child.LocalEulerAngles(), {0, 90, 0});
    ExpectNear(c.child.Forward(), {0, 0, -1});
}

TEST(Transform, TranslateSelfUsesOwnAxesWithoutScaleAndWorldUsesWorldAxes) {
    Chain c;
    // The child's forward is world +x. The parent's scale of 2 is not applied to the step, so x
    // goes from 12 to 13 and not to 14.
    c.child.Translate({0, 0, 1}, Space::Self);
    ExpectNear(c.child.Position(), {13, 0, 0});
    c.child.Translate({0, 0, 1}, Space::World);
    ExpectNear(c.child.Position(), {13, 0, 1});
}

TEST(Transform, SetParentKeepsWorldPlacementOrLocalValues) {
    Chain c;
    auto& other = c.scene.CreateObject("Other").GetTransform();
    other.SetLocalPosition({0, 5, 0});
    c.child.SetParent(&other, true);
    ExpectNear(c.child.Position(), {12, 0, 0});
    ExpectNear(c.child.Forward(), {1, 0, 0});
    ExpectNear(c.child.LossyScale(), {2, 2, 2});
    EXPECT_EQ(c.parent.ChildCount(), 0u);
    // With false the local values stay as they are, and without a parent they are the world values
    // too. The object joins the end of the root list.
    c.child.SetParent(nullptr, false);
    ExpectNear(c.child.Position(), c.child.LocalPosition());
    EXPECT_EQ(c.scene.RootObjects().back(), &c.child.Object());
}

TEST(Transform, ReparentingAppendsAndChangesHookOrder) {
    Scene scene;
    auto& a = scene.CreateObject("A");
    auto& b = scene.CreateObject("B");
    auto& x = scene.CreateObject("X", &a.GetTransform());
    x.GetTransform().SetParent(&b.GetTransform());
    std::vector<std::string> names;
    scene.ForEachObject([&](SceneObject& o) { names.push_back(o.Name()); });
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "X"}));
    EXPECT_TRUE(x.GetTransform().IsChildOf(b.GetTransform()));
    EXPECT_FALSE(x.GetTransform().IsChildOf(a.GetTransform()));
}

TEST(Transform, LookAtTurnsForwardTowardsThePoint) {
    Scene scene;
    auto& t = scene.CreateObject("Eye").GetTransform();
    t.SetPosition({1, 0, 1});
    t.LookAt({1, 0, -4});
    ExpectNear(t.Forward(), {0, 0, -1});
    ExpectNear(t.Up(), {0, 1, 0});
    const Quat before = t.Rotation();
    t.LookAt(t.Position());  // no direction: unchanged
    // Compared exactly, with no tolerance: the rotation must be left alone, not computed again.
    EXPECT_EQ(t.Rotation(), before);
}

TEST(Transform, ChangesBumpTheVersionOfDescendantsAndTheGlobalCounter) {
    Chain c;
    const auto parentVersion = c.parent.Version();
    const auto childVersion = c.child.Version();
    const auto global = Transform::GlobalVersion();
    c.parent.SetLocalPosition({0, 0, 0});
    EXPECT_GT(c.parent.Version(), parentVersion);
    EXPECT_GT(c.child.Version(), childVersion);
    EXPECT_GT(Transform::GlobalVersion(), global);
    const auto parentAfter = c.parent.Version();
    c.child.SetLocalPosition({1, 1, 1});
    // Changes pass down the chain but not up, so moving the child leaves the parent's version as
    // it was.
    EXPECT_EQ(c.parent.Version(), parentAfter);
}

// A descendant's version counts its ancestors' changes too; moved under a parent that has
// changed less than the old one, it must still grow.
TEST(Transform, AReparentedTransformsVersionKeepsGrowing) {
    Chain c;
    for (int i = 0; i < 5; ++i) c.parent.SetLocalPosition({static_cast<float>(i), 0, 0});
    const auto before = c.child.Version();
    SceneObject& other = c.scene.CreateObject("other");
    c.child.SetParent(&other.GetTransform());
    EXPECT_GT(c.child.Version(), before);
    const auto after = c.child.Version();
    other.GetTransform().SetLocalPosition({1, 0, 0});
    EXPECT_GT(c.child.Version(), after) << "a move of the new parent shows";
}
