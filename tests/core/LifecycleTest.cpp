/*
 * Pins the order in which a Scene calls component hooks, and how often, through loading, frames,
 * activation changes, cloning and destruction. The tests put Probe components on small scenes and
 * compare the shared log of "object.hook" entries with an expected list. A LogScope must be open
 * before the hooks of interest run, and the log is cleared after set-up so that a comparison
 * covers one action. Frame(seconds) drives starts, physics steps and frame hooks, while
 * activation, enabling and reparenting run their hooks inside the call itself.
 */
#include <gtest/gtest.h>

#include "core/Probe.h"

using namespace platform;
using coretest::AddProbe;
using coretest::Filter;
using coretest::Log;
using coretest::Probe;

namespace {

// root "A" with children "A1" and "A2", an inactive root "B", a root "C" whose probe is
// disabled, all created while loading.
struct LoadedScene {
    // Members are destroyed in reverse order, so logScope resets the active log before the scene
    // goes; hooks run by the scene's teardown would then find no log to write to.
    Scene scene;
    coretest::LogScope logScope;
    Log& log = logScope.log;
    LoadedScene() {
        scene.BeginLoad();
        auto& a = scene.CreateObject("A");
        AddProbe(a);
        AddProbe(scene.CreateObject("A1", &a.GetTransform()));
        AddProbe(scene.CreateObject("A2", &a.GetTransform()));
        auto& b = scene.CreateObject("B");
        AddProbe(b);
        // B goes inactive before EndLoad, so it gets no Create at all, while the disabled probe on
        // C still gets Create but no Enable.
        b.SetActive(false);
        AddProbe(scene.CreateObject("C")).SetEnabled(false);
        EXPECT_TRUE(log.empty()) << "no hook may run while loading";
        scene.EndLoad();
    }
};

}  // namespace

TEST(SceneLifecycle, EndLoadRunsCreateThenEnableInSceneOrderAndStartsOnTheFirstStep) {
    LoadedScene s;
    // Create and Enable alternate object by object, parent before children, rather than running as
    // two passes over the scene.
    EXPECT_EQ(s.log, (Log{"A.Create", "A.Enable", "A1.Create", "A1.Enable", "A2.Create",
                          "A2.Enable", "C.Create"}));
    s.log.clear();
    // One step's worth of time gives exactly one physics step, and all pending starts are flushed
    // before it.
    s.scene.Frame(Clock::kPhysicsStep);
    EXPECT_EQ(Filter(s.log, {"Start", "Physics"}),
              (Log{"A.Start", "A1.Start", "A2.Start", "A.Physics", "A1.Physics", "A2.Physics"}));
    EXPECT_EQ(s.scene.LoadCount(), 1);
}

TEST(SceneLifecycle, FrameRunsPhysicsStepsThenFrameThenAfterFrame) {
    Scene scene;
    coretest::LogScope logScope;
    Log& log = logScope.log;
    // Outside loading, Create and Enable run inside AddComponent, so the clear below removes them
    // and the frame's log begins with Start.
    AddProbe(scene.CreateObject("P"));
    log.clear();
    scene.Frame(2 * Clock::kPhysicsStep);
    EXPECT_EQ(log, (Log{"P.Start", "P.Physics", "P.Physics", "P.Frame", "P.AfterFrame"}));
    log.clear();
    // The first half step is carried over, and the second completes a step that runs ahead of that
    // frame's Frame hook. Together with the two steps above this makes 3 steps in 3 frames.
    scene.Frame(Clock::kPhysicsStep / 2);  // not enough time for a step
    scene.Frame(Clock::kPhysicsStep / 2);
    EXPECT_EQ(log, (Log{"P.Frame", "P.AfterFrame", "P.Physics", "P.Frame", "P.AfterFrame"}));
    EXPECT_EQ(scene.GetClock().PhysicsStepCount(), 3u);
    EXPECT_EQ(scene.GetClock().FrameCount(), 3u);
}

TEST(SceneLifecycle, LongFrameRunsAtMostTheStepLimitAndDropsTheRest) {
    Scene scene;
    coretest::LogScope logScope;
    Log& log = logScope.log;
    AddProbe(scene.CreateObject("P"));
    scene.Frame(1.0f);
    EXPECT_EQ(Filter(log, {"Physics"}).size(), static_cast<std::size_t>(Clock::kMaxPhysicsStepsPerFrame));
    log.clear();
    // A frame of zero length would still run steps if the surplus of the long frame had been kept.
    // The clock nevertheless counts the full 1.0 s, so capping the steps does not shorten game
    // time.
    scene.Frame(0.0f);
    EXPECT_TRUE(Filter(log, {"Physics"}).empty());
    EXPECT_FLOAT_EQ(scene.GetClock().Time(), 1.0f);
}

TEST(SceneLifecycle, DeactivatingAParentDisablesOnlyItsActiveDescendantsAndEndsNothingElse) {
    LoadedScene s;
    auto& a = *s.scene.FindByName("A");
    auto& a2 = *s.scene.FindByName("A2");
    // A2 is switched off by its own flag first, so toggling A afterwards must neither disable it
    // again nor bring it back.
    a2.SetActive(false);
    s.log.clear();
    a.SetActive(false);
    EXPECT_EQ(s.log, (Log{"A.Disable", "A1.Disable"}));
    EXPECT_FALSE(a2.ActiveInHierarchy());
    s.log.clear();
    a.SetActive(true);
    EXPECT_EQ(s.log, (Log{"A.Enable", "A1.Enable"})) << "no second OnCreate, A2 stays inactive";
    s.log.clear();
    // Create already ran for A2 during loading, so its own reactivation logs Enable alone.
    a2.SetActive(true);
    EXPECT_EQ(s.log, (Log{"A2.Enable"}));
}

TEST(SceneLifecycle, FirstActivationRunsCreateOnceAndStartsBeforeTheNextStep) {
    LoadedScene s;
    auto& b = *s.scene.FindByName("B");
    // This frame uses up the starts of the loaded objects, leaving B's as the one start that can
    // show up later.
    s.scene.Frame(Clock::kPhysicsStep);
    s.log.clear();
    b.SetActive(true);
    EXPECT_EQ(s.log, (Log{"B.Create", "B.Enable"}));
    // Switching off and on again before the next frame must not queue a second start.
    b.SetActive(false);
    b.SetActive(true);
    s.log.clear();
    s.scene.Frame(Clock::kPhysicsStep);
    EXPECT_EQ(Filter(s.log, {"Create", "Start"}), (Log{"B.Start"}));
}

TEST(SceneLifecycle, EnablingAComponentRunsEnableAndStartOnlyOnce) {
    LoadedScene s;
    auto* c = s.scene.FindByName("C")->GetComponent<Probe>();
    s.scene.Frame(Clock::kPhysicsStep);
    s.log.clear();
    c->SetEnabled(true);
    c->SetEnabled(false);
    c->SetEnabled(true);
    EXPECT_EQ(s.log, (Log{"C.Enable", "C.Disable", "C.Enable"}));
    s.log.clear();
    s.scene.Frame(Clock::kPhysicsStep);
    s.scene.Frame(Clock::kPhysicsStep);
    EXPECT_EQ(Filter(s.log, {"Start"}), (Log{"C.Start"}));
    // Filter compares the whole hook name, so AfterFrame entries are not counted: 4 enabled probes
    // times 2 frames gives 8.
    EXPECT_EQ(Filter(s.log, {"Frame"}).size(), 8u);  // A, A1, A2, C twice
}

TEST(SceneLifecycle, ComponentAddedInAStartHookStartsInTheSameFlush) {
    Scene scene;
    coretest::LogScope logScope;
    Log& log = logScope.log;
    auto& first = AddProbe(scene.CreateObject("First"));
    // Probe calls onHook after recording, so First.Start is already in the log when Late is
    // created. Late has no onHook of its own, which keeps the chain from going on.
    first.onHook = [&](Probe& p, const std::string& hook) {
        if (hook == "Start") AddProbe(scene.CreateObject("Late", &p.GetTransform()));
    };
    log.clear();
    scene.Frame(Clock::kPhysicsStep);
    EXPECT_EQ(Filter(log, {"Start", "Physics"}),
              (Log{"First.Start", "Late.Start", "First.Physics", "Late.Physics"}));
}

TEST(SceneLifecycle, CloneMadeInAPhysicsStepStartsBeforeItsFirstFrame) {
    Scene scene;
    coretest::LogScope logScope;
    Log& log = logScope.log;
    auto& templ = scene.CreateTemplate("Template");
    AddProbe(templ);
    auto& spawner = AddProbe(scene.CreateObject("Spawner"));
    bool spawned = false;
    // The flag is set before Instantiate, so further physics steps would not spawn again.
    spawner.onHook = [&](Probe&, const std::string& hook) {
        if (hook == "Physics" && !spawned) {
            spawned = true;
            scene.Instantiate(templ).GetComponent<Probe>()->onHook = nullptr;
        }
    };
    log.clear();
    scene.Frame(Clock::kPhysicsStep);
    EXPECT_EQ(Filter(log, {"Template"}).size(), 0u);
    // Create and Enable run inside Instantiate, in the middle of the step. The clone has no
    // Physics entry because it joined after the step had begun, but its start is flushed before
    // the frame hooks.
    EXPECT_EQ(log, (Log{"Spawner.Start", "Spawner.Physics", "Template.Create", "Template.Enable",
                        "Template.Start", "Spawner.Frame", "Template.Frame", "Spawner.AfterFrame",
                        "Template.AfterFrame"}));
}

TEST(SceneLifecycle, HookThatDeactivatesALaterObjectStopsItsHooksThatFrame) {
    LoadedScene s;
    s.scene.Frame(Clock::kPhysicsStep);
    auto* a = s.scene.FindByName("A")->GetComponent<Probe>();
    a->onHook = [&](Probe&, const std::string& hook) {
        if (hook == "Frame") s.scene.FindByName("A2")->SetActive(false);
    };
    s.log.clear();
    // With no time passed there is no physics step. A's hook runs first in scene order, so A1
    // still gets its Frame while A2, now inactive, is skipped.
    s.scene.Frame(0.0f);
    EXPECT_EQ(Filter(s.log, {"Frame", "Disable"}), (Log{"A.Frame", "A2.Disable", "A1.Frame"}));
}

TEST(SceneLifecycle, DestroyRunsDisableThenDestroyAndFreesAtTheEndOfTheFrame) {
    LoadedScene s;
    s.scene.Frame(Clock::kPhysicsStep);
    auto& a = *s.scene.FindByName("A");
    Ref<Probe> a1Probe(s.scene.FindByName("A1")->GetComponent<Probe>());
    Ref<SceneObject> aRef(a);
    // C comes last in scene order, so the Frame hooks of A and its children have already run when
    // C destroys A. Their AfterFrame hooks are still due and must not run.
    auto* c = s.scene.FindByName("C")->GetComponent<Probe>();
    c->SetEnabled(true);
    c->onHook = [&](Probe&, const std::string& hook) {
        if (hook != "Frame") return;
        s.scene.Destroy(a);
        EXPECT_FALSE(aRef) << "references read null at once";
        EXPECT_FALSE(a1Probe);
        EXPECT_EQ(a.GetTransform().ChildCount(), 2u) << "memory still valid inside the frame";
    };
    s.log.clear();
    s.scene.Frame(0.0f);
    // The whole subtree is disabled before the first Destroy hook runs, parent first in both
    // passes.
    EXPECT_EQ(Filter(s.log, {"Disable", "Destroy"}),
              (Log{"A.Disable", "A1.Disable", "A2.Disable", "A.Destroy", "A1.Destroy", "A2.Destroy"}));
    EXPECT_EQ(s.scene.FindByName("A1"), nullptr);
    // The two roots left are B and C.
    EXPECT_EQ(s.scene.RootObjects().size(), 2u);
    EXPECT_EQ(Filter(s.log, {"AfterFrame"}), (Log{"C.AfterFrame"}));
}

TEST(SceneLifecycle, DestroyOutsideAFrameFreesAtOnceButNotUnderARunningHook) {
    Scene scene;
    coretest::LogScope logScope;
    Log& log = logScope.log;
    scene.BeginLoad();
    auto& self = AddProbe(scene.CreateObject("Self"));
    self.onHook = [&](Probe& p, const std::string& hook) {
        // Destroy calls the Disable and Destroy hooks from within this one, which re-enters the
        // lambda; testing for "Enable" stops it from destroying the object again.
        if (hook == "Enable") {
            scene.Destroy(p.Object());
            EXPECT_EQ(p.Object().Name(), "Self");  // still readable inside its own hook
        }
    };
    scene.EndLoad();
    EXPECT_EQ(log, (Log{"Self.Create", "Self.Enable", "Self.Disable", "Self.Destroy"}));
    // No frame and no hook is running here, so the object has left the scene as soon as Destroy
    // returns.
    scene.Destroy(scene.CreateObject("Other"));
    EXPECT_TRUE(scene.RootObjects().empty());
    EXPECT_EQ(scene.FindByName("Self"), nullptr);
}

TEST(SceneLifecycle, DestroyingTheParentFromAChildsDisableHookRunsEveryHookOnce) {
    Scene scene;
    coretest::LogScope logScope;
    Log& log = logScope.log;
    auto& parent = scene.CreateObject("Parent");
    AddProbe(parent);
    auto& child = scene.CreateObject("Child", &parent.GetTransform());
    // AddProbe returns the new probe, so the callback sits on the first of the child's two probes
    // and the second just records.
    AddProbe(child).onHook = [&](Probe&, const std::string& hook) {
        if (hook == "Disable") scene.Destroy(parent);
    };
    AddProbe(child);  // a second component, still enabled when the parent goes
    scene.Frame(0.0f);
    log.clear();
    scene.Destroy(child);
    // Three probes give six entries. The first Child.Disable starts the nested destruction of
    // Parent, which passes over the child already being destroyed; the outer call then disables
    // the second probe and runs both Destroy hooks.
    EXPECT_EQ(log, (Log{"Child.Disable", "Parent.Disable", "Parent.Destroy", "Child.Disable",
                        "Child.Destroy", "Child.Destroy"}));
    EXPECT_TRUE(scene.RootObjects().empty());
}

TEST(SceneLifecycle, TemplatesRunNoHooksAndAreHiddenFromQueries) {
    Scene scene;
    coretest::LogScope logScope;
    Log& log = logScope.log;
    auto& t = scene.CreateTemplate("T");
    t.SetTag("Ghost");
    AddProbe(t);
    // A child created under a template belongs to that template: it runs no hooks, cannot be found
    // by name and adds no entry to Templates(), which stays at 1.
    AddProbe(scene.CreateObject("TChild", &t.GetTransform()));
    scene.Frame(Clock::kPhysicsStep);
    EXPECT_TRUE(log.empty());
    int seen = 0;
    scene.ForEachObject([&](SceneObject&) { ++seen; });
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(scene.FindWithTag("Ghost"), nullptr);
    EXPECT_EQ(scene.FindByName("TChild"), nullptr);
    EXPECT_EQ(scene.Templates().size(), 1u);
}

TEST(SceneLifecycle, ParentingUnderAnInactiveObjectDisablesTheComponent) {
    Scene scene;
    coretest::LogScope logScope;
    Log& log = logScope.log;
    auto& hidden = scene.CreateObject("Hidden");
    hidden.SetActive(false);
    auto& moving = scene.CreateObject("Moving");
    AddProbe(moving);
    log.clear();
    moving.GetTransform().SetParent(&hidden.GetTransform());
    EXPECT_EQ(log, (Log{"Moving.Disable"}));
    moving.GetTransform().SetParent(nullptr);
    // The log was not cleared in between, so it shows both moves: back at the root the component
    // is enabled again without a second Create.
    EXPECT_EQ(log, (Log{"Moving.Disable", "Moving.Enable"}));
}

TEST(SceneLifecycle, QueriesFollowSceneOrderAndActivity) {
    LoadedScene s;
    auto& a2 = *s.scene.FindByName("A2");
    a2.SetTag("Target");
    s.scene.FindByName("B")->SetTag("Target");
    s.scene.FindByName("C")->SetTag("Target");
    a2.SetId("a2");
    std::vector<std::string> names;
    s.scene.ForEachObject([&](SceneObject& o) { names.push_back(o.Name()); });
    // ForEachObject also visits the inactive B, unlike the tag queries below.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "A1", "A2", "B", "C"}));
    EXPECT_EQ(s.scene.FindWithTag("Target"), &a2);
    EXPECT_EQ(s.scene.FindAllWithTag("Target").size(), 2u) << "the inactive B is left out";
    EXPECT_EQ(s.scene.FindById("a2"), &a2);
    // A, A1, A2 and C make 4: a disabled component on an active object counts. Passing true adds
    // the one on the inactive B.
    EXPECT_EQ(s.scene.FindComponents<Probe>().size(), 4u);
    EXPECT_EQ(s.scene.FindComponents<Probe>(true).size(), 5u);
}
