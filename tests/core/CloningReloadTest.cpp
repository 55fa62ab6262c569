/*
 * Exercises cloning, reloading and a kept component list against small scenes built inside each
 * test. Most tests attach probes, trigger Instantiate, Frame or a reload, and compare the hooks
 * the probes recorded with an exact sequence; the others compare fields, references and child
 * counts. Logs are cleared between phases so that a comparison covers one step alone. LogScope is
 * declared after Scene and so is destroyed first: a hook fired while the scene goes away finds no
 * log to write to.
 */
#include <gtest/gtest.h>

#include "core/Probe.h"
#include "platform/core/ComponentList.h"
#include "platform/core/Ref.h"

using namespace platform;
using coretest::AddProbe;
using coretest::Filter;
using coretest::Log;

namespace {

enum class Mood { Calm, Angry };

}  // namespace

// A specialization has to stand in a namespace enclosing its primary template, which is why the
// unnamed namespace is closed around it. The names follow the order of the enumerators, so Angry,
// with value 1, is values[1]; a change to Mood needs the same change here.
template <>
struct platform::EnumNames<Mood> {
    static constexpr const char* values[] = {"Calm", "Angry"};
};

namespace {

// A component with one field of every kind cloning has to carry over.
struct Carrier : Component {
    int count = 0;
    float speed = 0.0f;
    std::string label;
    Vec3 offset{0.0f};
    std::vector<Vec3> points;
    LayerMask mask;
    Mood mood = Mood::Calm;
    Ref<Transform> inner;         // points inside the template
    Ref<SceneObject> outside;     // points at an object outside it
    RefList<Carrier> list;
    int runtimeOnly = 0;          // not declared: starts at its default in a clone

    // The visitor receives each field by reference under a name. A field left out here keeps its
    // initializer in a clone, which the test below checks with runtimeOnly.
    void DeclareFields(FieldVisitor& v) override {
        v("count", count);
        v("speed", speed, Range{0, 10});
        v("label", label);
        v("offset", offset);
        v("points", points);
        v("mask", mask);
        v("mood", mood);
        v("inner", inner);
        v("outside", outside);
        v("list", list);
    }
};

}  // namespace

TEST(Cloning, CopiesDeclaredFieldsAndMapsReferencesIntoTheClone) {
    Scene scene;
    auto& world = scene.CreateObject("World");
    auto& templ = scene.CreateTemplate("Template");
    templ.SetTag("Ghost");
    templ.SetLayer(3);
    // Parented to the template, so it is cloned along with it and gives the references below a
    // target inside the copied tree.
    auto& eye = scene.CreateObject("Eye", &templ.GetTransform());
    eye.GetTransform().SetLocalPosition({0, 2, 0});
    auto& carrier = templ.AddComponent<Carrier>();
    auto& eyeCarrier = eye.AddComponent<Carrier>();
    carrier.count = 7;
    carrier.speed = 2.5f;
    carrier.label = "boo";
    carrier.offset = {1, 2, 3};
    carrier.points = {{1, 0, 0}, {0, 1, 0}};
    carrier.mask.bits = 0b1010;
    carrier.mood = Mood::Angry;
    carrier.inner = &eye.GetTransform();
    carrier.outside = &world;
    // One entry points at a component on the child, the next at the very component being cloned.
    // Both lie inside the template, so both must come out pointing at their counterparts in the
    // clone.
    carrier.list.push_back(Ref<Carrier>(&eyeCarrier));
    carrier.list.push_back(Ref<Carrier>(&carrier));
    // Differs from the default, so a clone that copied this field would show 99 instead of 0.
    carrier.runtimeOnly = 99;

    auto& clone = scene.Instantiate(templ, &world.GetTransform(), {5, 0, 5}, EulerToRotation({0, 90, 0}));
    auto* copy = clone.GetComponent<Carrier>();
    // These two are assertions rather than expectations because the lines after them dereference
    // copy and take Child(0).
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(clone.GetTransform().ChildCount(), 1u);
    SceneObject& cloneEye = clone.GetTransform().Child(0).Object();

    EXPECT_EQ(clone.Name(), "Template");
    EXPECT_EQ(cloneEye.Name(), "Eye");
    EXPECT_TRUE(clone.Id().empty());
    EXPECT_FALSE(clone.IsTemplate());
    EXPECT_EQ(clone.Tag(), "Ghost");
    EXPECT_EQ(clone.Layer(), 3);
    EXPECT_EQ(copy->count, 7);
    EXPECT_EQ(copy->speed, 2.5f);
    EXPECT_EQ(copy->label, "boo");
    EXPECT_EQ(copy->offset, Vec3(1, 2, 3));
    EXPECT_EQ(copy->points, carrier.points);
    EXPECT_EQ(copy->mask, carrier.mask);
    EXPECT_EQ(copy->mood, Mood::Angry);
    EXPECT_EQ(copy->runtimeOnly, 0);
    EXPECT_EQ(copy->inner.Get(), &cloneEye.GetTransform()) << "inner reference maps to the clone";
    EXPECT_EQ(copy->outside.Get(), &world) << "outside reference is kept";
    ASSERT_EQ(copy->list.size(), 2u);
    EXPECT_EQ(copy->list[0].Get(), cloneEye.GetComponent<Carrier>());
    EXPECT_EQ(copy->list[1].Get(), copy);
    // The quarter turn about y leaves the eye's local offset (0, 2, 0) unchanged, so its position
    // is (5, 0, 5) + (0, 2, 0) = (5, 2, 5).
    EXPECT_NEAR(glm::distance(cloneEye.GetTransform().Position(), Vec3(5, 2, 5)), 0.0f, 1e-5f);
    EXPECT_EQ(world.GetTransform().ChildCount(), 1u);
}

TEST(Cloning, CloneRunsItsOwnHooksInItsSceneOrderAndKeepsActiveFlags) {
    Scene scene;
    coretest::LogScope logScope;
    auto& templ = scene.CreateTemplate("Root");
    AddProbe(templ);
    AddProbe(scene.CreateObject("Kid", &templ.GetTransform()));
    auto& sleeper = scene.CreateObject("Sleeper", &templ.GetTransform());
    AddProbe(sleeper);
    sleeper.SetActive(false);
    // Three probes were added and none has logged: objects in a template get no hooks.
    EXPECT_TRUE(logScope.log.empty());

    auto& clone = scene.Instantiate(templ);
    // A parent gets both its hooks before its child gets any. Sleeper is missing because its
    // inactive flag was copied, and so its probe is never created.
    EXPECT_EQ(logScope.log, (Log{"Root.Create", "Root.Enable", "Kid.Create", "Kid.Enable"}));
    EXPECT_FALSE(clone.GetTransform().Child(1).Object().ActiveSelf());

    // An inactive root silences the whole clone, including Kid, whose own flag is still on.
    templ.SetActive(false);
    logScope.log.clear();
    auto& dormant = scene.Instantiate(templ);
    EXPECT_FALSE(dormant.ActiveSelf());
    EXPECT_TRUE(logScope.log.empty());
}

TEST(Cloning, PrepareShapesTheCloneBeforeAnyOfItsHooksRun) {
    Scene scene;
    coretest::LogScope logScope;
    auto& templ = scene.CreateTemplate("Root");
    AddProbe(templ);
    AddProbe(scene.CreateObject("Shown", &templ.GetTransform()));
    AddProbe(scene.CreateObject("Hidden", &templ.GetTransform()));
    bool prepared = false;

    // The callback runs between placement and hooks: the position is already set, while flags
    // changed here still decide which objects get Create and Enable.
    auto& clone = scene.Instantiate(templ, nullptr, {1, 0, 2}, IdentityRotation(),
                                    [&](SceneObject& c) {
                                        EXPECT_TRUE(logScope.log.empty()) << "no hook before prepare";
                                        EXPECT_EQ(c.GetTransform().Position(), Vec3(1, 0, 2));
                                        c.GetTransform().Child(1).Object().SetActive(false);
                                        prepared = true;
                                    });
    EXPECT_TRUE(prepared);
    EXPECT_EQ(logScope.log, (Log{"Root.Create", "Root.Enable", "Shown.Create", "Shown.Enable"}))
        << "the object hidden in prepare gets no hook at all, not an enable and a disable";

    logScope.log.clear();
    clone.GetTransform().Child(1).Object().SetActive(true);
    EXPECT_EQ(logScope.log, (Log{"Hidden.Create", "Hidden.Enable"}))
        << "shown later, it is created then";
}

TEST(Cloning, CloneOfAnObjectInsideAHookJoinsTheFollowingHooks) {
    Scene scene;
    coretest::LogScope logScope;
    auto& source = AddProbe(scene.CreateObject("Source"));
    bool cloned = false;
    source.onHook = [&](coretest::Probe& p, const std::string& hook) {
        // The flag limits the test to one clone, since the source gets this hook again in the
        // second frame.
        if (hook == "Frame" && !cloned) {
            cloned = true;
            scene.Instantiate(p.Object());
        }
    };
    scene.Frame(0.0f);
    // Drops what the cloning frame recorded, so the two entries expected below both come from the
    // second frame.
    logScope.log.clear();
    scene.Frame(0.0f);
    EXPECT_EQ(Filter(logScope.log, {"Frame"}), (Log{"Source.Frame", "Source.Frame"}))
        << "the clone (named like its source, its onHook not a declared field) frames next time";
}

namespace {

// Builds a level: a "Level" root with a "Piece" child, each with a probe, plus a template.
void BuildLevel(Scene& scene) {
    auto& level = scene.CreateObject("Level");
    AddProbe(level);
    AddProbe(scene.CreateObject("Piece", &level.GetTransform()));
    AddProbe(scene.CreateTemplate("Blueprint"));
}

// Its value is not a declared field, so it can outlive a reload only if the component itself is
// kept.
struct Counter : Component {
    int value = 0;
};

// Writes into the same log as the probes, which fixes the place of the system calls among the
// component hooks. The log is borrowed and must be alive whenever a reload runs.
struct ReloadWatcher : SceneSystem {
    static constexpr SystemSlot kSlot = SystemSlot::Navigation;
    Log* log;
    explicit ReloadWatcher(Log* l) : log(l) {}
    void BeforeReload(Scene&) override { log->push_back("system.BeforeReload"); }
    void AfterReload(Scene& s) override {
        log->push_back("system.AfterReload");
        // The scene still counts as loading at this point; the Create hooks of the new level come
        // later in the log.
        EXPECT_TRUE(s.IsLoading());
    }
};

}  // namespace

TEST(Reload, SurvivorKeepsItsStateAndEverythingElseIsRebuiltInTheSameOrder) {
    Scene scene;
    coretest::LogScope logScope;
    Log& log = logScope.log;
    scene.SetService(std::make_shared<ReloadWatcher>(&log));
    scene.SetReloader(BuildLevel);
    auto& keeper = scene.CreateObject("Keeper");
    keeper.SetSurvivesReload(true);
    auto& counter = keeper.AddComponent<Counter>();
    scene.BeginLoad();
    BuildLevel(scene);
    scene.EndLoad();
    const Log firstLoad = log;
    // Moves the clock on, so that a reload that reset the time would fail the comparison below.
    scene.Frame(Clock::kPhysicsStep);
    counter.value = 41;
    Ref<SceneObject> oldLevel(scene.FindByName("Level"));
    const float timeBefore = scene.GetClock().Time();

    log.clear();
    scene.ReloadNow();
    // Every Disable comes before the first Destroy, so no object is destroyed while another of the
    // level is still enabled.
    EXPECT_EQ(log, (Log{"system.BeforeReload", "Level.Disable", "Piece.Disable", "Level.Destroy",
                        "Piece.Destroy", "system.AfterReload", "Level.Create", "Level.Enable",
                        "Piece.Create", "Piece.Enable"}));
    // Entries 0 to 5 are the two system calls and the four teardown hooks; the new level starts at
    // index 6.
    EXPECT_EQ(Log(log.begin() + 6, log.end()), firstLoad) << "hook order identical on every load";
    // The reference follows the object and not its name: it is empty although a new "Level"
    // exists.
    EXPECT_FALSE(oldLevel);
    EXPECT_EQ(scene.FindByName("Keeper"), &keeper);
    EXPECT_EQ(keeper.GetComponent<Counter>()->value, 41);
    EXPECT_EQ(scene.Templates().size(), 1u) << "the old template went, the new one is there";
    EXPECT_EQ(scene.LoadCount(), 2);
    EXPECT_EQ(scene.GetClock().Time(), timeBefore);
    // The roots are Keeper and the new Level. Piece is a child, and the template is not counted.
    EXPECT_EQ(scene.RootObjects().size(), 2u);
}

TEST(Reload, RequestInsideAHookIsCarriedOutAtTheEndOfThatFrame) {
    Scene scene;
    coretest::LogScope logScope;
    scene.SetReloader(BuildLevel);
    scene.BeginLoad();
    BuildLevel(scene);
    scene.EndLoad();
    scene.Frame(0.0f);
    auto* probe = scene.FindByName("Level")->GetComponent<coretest::Probe>();
    // This callback goes with the old probe. The rebuilt one has none, so the reload does not
    // request another.
    probe->onHook = [&](coretest::Probe&, const std::string& hook) {
        if (hook == "Frame") {
            scene.RequestReload();
            // The request is only noted here; the count rises once the frame's remaining hooks,
            // AfterFrame included, have run.
            EXPECT_EQ(scene.LoadCount(), 1);
        }
    };
    logScope.log.clear();
    scene.Frame(0.0f);
    EXPECT_EQ(Filter(logScope.log, {"Frame", "AfterFrame", "Destroy", "Create"}),
              (Log{"Level.Frame", "Piece.Frame", "Level.AfterFrame", "Piece.AfterFrame",
                   "Level.Destroy", "Piece.Destroy", "Level.Create", "Piece.Create"}));
    EXPECT_EQ(scene.LoadCount(), 2);
    EXPECT_FALSE(scene.ReloadRequested());
}

TEST(Reload, RoutinesOfDestroyedObjectsEndButASurvivorsKeepRunning) {
    Scene scene;
    // Rebuilds nothing, so only the survivor is left after the reload.
    scene.SetReloader([](Scene&) {});
    auto& keeper = scene.CreateObject("Keeper");
    keeper.SetSurvivesReload(true);
    auto& kept = keeper.AddComponent<Counter>();
    auto& gone = scene.CreateObject("Gone").AddComponent<Counter>();
    // The lambda captures nothing and takes the counter as a parameter, because a coroutine keeps
    // its parameters but not the closure it was called on. The reference must stay valid for as
    // long as the routine runs.
    auto loop = [](Counter& c) -> Routine {
        for (;;) {
            co_await NextFrame();
            ++c.value;
        }
    };
    RoutineHandle keptRun = kept.StartRoutine(loop(kept));
    RoutineHandle goneRun = gone.StartRoutine(loop(gone));
    scene.RequestReload();
    scene.Frame(0.0f);
    EXPECT_TRUE(keptRun.IsRunning());
    EXPECT_FALSE(goneRun.IsRunning());
    scene.Frame(0.0f);
    // One increment for each frame, counting the one that ended with the reload.
    EXPECT_EQ(kept.value, 2);
}

TEST(Cloning, CloneUnderItsOwnSourceCopiesTheSourceOnlyOnce) {
    Scene scene;
    auto& source = scene.CreateObject("Source");
    auto& child = scene.CreateObject("Child", &source.GetTransform());
    auto& clone = scene.Instantiate(source, &child.GetTransform());
    EXPECT_EQ(clone.GetTransform().ChildCount(), 1u);
    // The new child has no children of its own: the clone, though placed under Child, is not part
    // of what gets copied. Otherwise it would contain itself.
    EXPECT_EQ(clone.GetTransform().Child(0).ChildCount(), 0u);
    EXPECT_EQ(child.GetTransform().ChildCount(), 1u);
}

namespace {

struct Listed : Component {};

// A list kept between calls answers what a fresh scene walk does after every kind of change.
TEST(ComponentList, AnswersAsAFreshWalkAfterClonesDestructionReparentingAndActivation) {
    Scene scene;
    SceneObject& a = scene.CreateObject("a");
    a.AddComponent<Listed>();
    SceneObject& b = scene.CreateObject("b");
    b.AddComponent<Listed>();
    // One list serves every check below, so anything it remembers from an earlier step and fails
    // to renew shows up as a difference.
    ComponentList<Listed> list;
    // Compares both views after each step: with inactive components, then without them.
    auto same = [&](const char* after) {
        SCOPED_TRACE(after);
        EXPECT_EQ(list.All(scene), scene.FindComponents<Listed>(true));
        EXPECT_EQ(list.Active(scene), scene.FindComponents<Listed>());
    };
    same("the start");
    SceneObject& clone = scene.Instantiate(a, &b.GetTransform());
    same("a clone under b");
    b.SetActive(false);
    same("b and its clone deactivated");
    // Moves a below the inactive b, so it drops out of the active view without its own flag
    // changing.
    a.GetTransform().SetParent(&clone.GetTransform());
    same("a moved under the clone");
    b.AddComponent<Listed>();
    same("a second component on b");
    b.SetActive(true);
    // Takes a along, as it is now a child of the clone. The check runs before the next frame, so
    // the list must already leave out objects that are not yet freed.
    scene.Destroy(clone);
    same("the clone and a destroyed");
    scene.Frame(0.02f);  // frees them
    same("the destroyed freed");
}

}  // namespace
