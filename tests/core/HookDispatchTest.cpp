// The kept activity of objects and the per-hook dispatch lists stay in step with every change
// of flags, parents, components and enabled states, including changes made inside hooks.
#include <gtest/gtest.h>

#include "core/Probe.h"

using namespace platform;
using coretest::AddProbe;
using coretest::Filter;
using coretest::Log;
using coretest::Probe;

namespace {

// Counts its calls, so a frame that is missed or delivered twice shows in the number.
struct FrameCounter : Component {
    int frames = 0;
    void OnFrame() override { ++frames; }
};
// Inherits its OnFrame: it must be called although this type overrides nothing itself.
struct DerivedFrameCounter : FrameCounter {};

struct AfterFrameCounter : Component {
    int afterFrames = 0;
    void OnAfterFrame() override { ++afterFrames; }
};

// Defines no hook; a type derived from it defines one of its own.
struct Plain : Component {};
// Its base has no hook of its own. What is known about Plain must therefore not be carried over to
// this type, or its OnFrame would not be called.
struct FramedPlain : Plain {
    int frames = 0;
    void OnFrame() override { ++frames; }
};

}  // namespace

TEST(ActivityInHierarchy, FollowsReparentingUnderAnInactiveParentDownTheWholeSubtree) {
    Scene scene;
    coretest::LogScope logScope;
    Log& log = logScope.log;
    auto& grand = scene.CreateObject("Grand");
    auto& hidden = scene.CreateObject("Hidden", &grand.GetTransform());
    hidden.SetActive(false);
    auto& moving = scene.CreateObject("Moving");
    AddProbe(moving);
    auto& child = scene.CreateObject("Child", &moving.GetTransform());
    AddProbe(child);
    // Gets the creation and start hooks out of the way, so the logs below hold only what the later
    // changes cause.
    scene.Frame(Clock::kPhysicsStep);

    // Neither object's own flag changes here; both turn inactive through the new parent, the child
    // through two levels.
    moving.GetTransform().SetParent(&hidden.GetTransform());
    EXPECT_FALSE(moving.ActiveInHierarchy());
    EXPECT_FALSE(child.ActiveInHierarchy());
    // Drops what the move itself logged; only the following frame counts.
    log.clear();
    scene.Frame(Clock::kPhysicsStep);
    EXPECT_TRUE(log.empty()) << "no hook reaches objects under an inactive parent";

    hidden.SetActive(true);
    EXPECT_TRUE(child.ActiveInHierarchy());
    log.clear();
    // A frame of zero length still runs the Frame hooks, in scene order with the parent first.
    scene.Frame(0.0f);
    EXPECT_EQ(Filter(log, {"Frame"}), (Log{"Moving.Frame", "Child.Frame"}));

    grand.SetActive(false);
    EXPECT_FALSE(child.ActiveInHierarchy()) << "an ancestor two levels up counts too";
    // Without a parent, the object's own flag decides again, and its child follows it. Hidden
    // stays under Grand and remains inactive.
    moving.GetTransform().SetParent(nullptr);
    EXPECT_TRUE(child.ActiveInHierarchy()) << "out from under it again";
    EXPECT_FALSE(hidden.ActiveInHierarchy());
}

TEST(ActivityInHierarchy, CloneOfAnInactiveObjectKeepsItsChildrenInactiveUntilActivated) {
    Scene scene;
    auto& source = scene.CreateObject("Source");
    auto& inner = scene.CreateObject("Inner", &source.GetTransform());
    scene.CreateObject("Leaf", &inner.GetTransform());
    // Only Inner's own flag is off; Leaf is inactive through its parent, both here and in the
    // clone.
    inner.SetActive(false);

    SceneObject& clone = scene.Instantiate(source);
    SceneObject& cloneInner = clone.GetTransform().Child(0).Object();
    SceneObject& cloneLeaf = cloneInner.GetTransform().Child(0).Object();
    EXPECT_TRUE(clone.ActiveInHierarchy());
    EXPECT_FALSE(cloneInner.ActiveInHierarchy());
    EXPECT_FALSE(cloneLeaf.ActiveInHierarchy());
    // Leaf's own flag was copied as on, so switching on its parent is enough.
    cloneInner.SetActive(true);
    EXPECT_TRUE(cloneLeaf.ActiveInHierarchy());

    // Inside a frame the memory outlives Destroy, and the objects read inactive at once.
    AddProbe(scene.CreateObject("Destroyer")).onHook = [&](Probe&, const std::string& hook) {
        if (hook != "Frame") return;
        // The references to the clone's objects may still be read inside this hook, but not after
        // the frame, so the check below goes by name.
        scene.Destroy(clone);
        EXPECT_FALSE(cloneLeaf.ActiveInHierarchy());
    };
    scene.Frame(0.0f);
    // Source's own Leaf is found, though inactive. The clone's Leaf, which had the same name, is
    // gone.
    EXPECT_EQ(scene.FindByName("Leaf"), &source.GetTransform().Child(0).Child(0).Object());
}

TEST(HookDispatch, ComponentEnabledInsideAHookGetsTheLaterHooksOfThatFrame) {
    Scene scene;
    coretest::LogScope logScope;
    Log& log = logScope.log;
    auto& late = AddProbe(scene.CreateObject("Late"));  // before the switch in scene order
    auto& fresh = AddProbe(scene.CreateObject("Fresh"));
    // Disabled before the first frame, so its Start is still to come, unlike Late's, which runs in
    // the frame below.
    fresh.SetEnabled(false);  // never started
    auto& toggler = AddProbe(scene.CreateObject("Toggler"));
    scene.Frame(Clock::kPhysicsStep);
    late.SetEnabled(false);
    toggler.onHook = [&](Probe&, const std::string& hook) {
        if (hook != "Frame") return;
        late.SetEnabled(true);
        fresh.SetEnabled(true);
    };
    log.clear();
    scene.Frame(0.0f);
    // Late stands before Toggler, so its turn in the Frame pass is already over and it gets only
    // AfterFrame. Fresh is enabled too, but gets neither hook before its Start.
    EXPECT_EQ(log, (Log{"Toggler.Frame", "Late.Enable", "Fresh.Enable", "Late.AfterFrame",
                        "Toggler.AfterFrame"}))
        << "the started one joins the after-frame pass; the new one waits for its start";
    // Ends the switching, so the next frame shows the normal order: Start comes first, then Frame
    // in scene order.
    toggler.onHook = nullptr;
    log.clear();
    scene.Frame(0.0f);
    EXPECT_EQ(Filter(log, {"Start", "Frame"}),
              (Log{"Fresh.Start", "Late.Frame", "Fresh.Frame", "Toggler.Frame"}));
}

TEST(HookDispatch, ComponentAddedToAnEarlierObjectRunsInSceneOrder) {
    Scene scene;
    coretest::LogScope logScope;
    Log& log = logScope.log;
    auto& first = scene.CreateObject("First");
    AddProbe(first);
    AddProbe(scene.CreateObject("Second"));
    scene.Frame(Clock::kPhysicsStep);
    // Added last but placed on the first object, so it has to run before Second's probe: the order
    // follows the scene and not the time of adding.
    AddProbe(first);
    log.clear();
    scene.Frame(Clock::kPhysicsStep);
    EXPECT_EQ(Filter(log, {"Physics", "AfterFrame"}),
              (Log{"First.Physics", "First.Physics", "Second.Physics", "First.AfterFrame",
                   "First.AfterFrame", "Second.AfterFrame"}));
}

TEST(HookDispatch, ComponentsBackFromInactivityOrDisablingTakeTheirPlaceInSceneOrder) {
    Scene scene;
    coretest::LogScope logScope;
    Log& log = logScope.log;
    auto& a = scene.CreateObject("A");
    AddProbe(a);
    auto& b = scene.CreateObject("B", &a.GetTransform());
    AddProbe(b);
    auto& c = AddProbe(scene.CreateObject("C"));
    auto& d = AddProbe(scene.CreateObject("D"));
    scene.Frame(Clock::kPhysicsStep);
    a.SetActive(false);
    c.SetEnabled(false);
    // One whole frame passes without A, B and C, while D is switched off and on again between two
    // frames. Both ways have to lead back to the same place in the order.
    scene.Frame(0.0f);
    d.SetEnabled(false);
    // B comes back together with its parent A, without a call of its own.
    a.SetActive(true);
    c.SetEnabled(true);
    d.SetEnabled(true);
    log.clear();
    scene.Frame(Clock::kPhysicsStep);
    EXPECT_EQ(Filter(log, {"Physics", "Frame"}),
              (Log{"A.Physics", "B.Physics", "C.Physics", "D.Physics", "A.Frame", "B.Frame",
                   "C.Frame", "D.Frame"}));
}

TEST(HookDispatch, EachTypeGetsEveryFrameTheHooksItDefinesOrInherits) {
    Scene scene;
    auto& plain = scene.CreateObject("Plain").AddComponent<Plain>();
    auto& counter = scene.CreateObject("Counter").AddComponent<FrameCounter>();
    auto& derived = scene.CreateObject("Derived").AddComponent<DerivedFrameCounter>();
    auto& after = scene.CreateObject("After").AddComponent<AfterFrameCounter>();
    // Three frames run before FramedPlain is added, so its base type has already been through the
    // dispatch by then.
    for (int i = 0; i < 3; ++i) scene.Frame(Clock::kPhysicsStep);
    // A type derived from one seen to define nothing, added once that is known.
    auto& framed = plain.Object().AddComponent<FramedPlain>();
    for (int i = 0; i < 3; ++i) scene.Frame(Clock::kPhysicsStep);
    // The first three counters saw both loops, 3 + 3 = 6 frames; the one added in between saw only
    // the second, 3.
    EXPECT_EQ(counter.frames, 6);
    EXPECT_EQ(derived.frames, 6);
    EXPECT_EQ(after.afterFrames, 6);
    EXPECT_EQ(framed.frames, 3);
}
