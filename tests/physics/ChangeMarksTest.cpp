// The collision world resyncs only colliders whose change mark is set. Every way game code
// changes a collider (a plain field write, a setter, a transform or parent move, a layer
// change) must set it, for queries at once and for the trigger pairs of the next step.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"

using namespace platform;

namespace {

using Log = std::vector<std::string>;

// Records "listener<-entering" for every trigger entry its object hears of.
struct EntryLog : Component {
    // OnTriggerEnter dereferences this without a null check, so it must be set before the first
    // step that can report an entry; Add does so as soon as the component exists.
    Log* log = nullptr;
    void OnTriggerEnter(Collider& other) override {
        log->push_back(Object().Name() + "<-" + other.Object().Name());
    }
};

template <class Shape>
Shape& Add(Scene& scene, Log& log, const std::string& name, const Vec3& at, bool trigger,
           Transform* parent = nullptr) {
    SceneObject& o = scene.CreateObject(name, parent);
    o.GetTransform().SetPosition(at);
    auto& shape = o.template AddComponent<Shape>();
    shape.isTrigger = trigger;
    o.AddComponent<EntryLog>().log = &log;
    return shape;
}

// A sphere of radius 0.05 stands in for a point, so test points lie at least that far outside the
// shape before a change and within it afterwards.
bool FindsSomethingAt(PhysicsWorld& world, const Vec3& point, LayerMask mask = LayerMask::All()) {
    return !world.OverlapSphere(point, 0.05f, mask).empty();
}

}  // namespace

TEST(PhysicsChangeMarks, EveryKindOfChangeAfterTheLastStepIsSeenByTheNextQuery) {
    // A unit box at the origin under a parent, a sphere of radius 0.5 at (0, 0, 5), another
    // parent at (0, 0, -5); each case makes one change after a step and queries before the next.
    struct Fixture {
        // Members initialise in declaration order: scene and log must stay above the references,
        // whose initialisers create objects in the one and hand out the address of the other.
        Scene scene;
        Log log;
        SceneObject& parent = scene.CreateObject("parent");
        SceneObject& other = scene.CreateObject("other");
        BoxCollider& box = Add<BoxCollider>(scene, log, "box", {0, 0, 0}, false, &parent.GetTransform());
        SphereCollider& ball = Add<SphereCollider>(scene, log, "ball", {0, 0, 5}, false);
    };
    struct Case {
        const char* name;
        std::function<void(Fixture&)> change;
        std::function<bool(PhysicsWorld&)> seen;
    };
    // Each probe tells old from new. The unit box ends at x = 0.5, and at 2 once its size is 4, so
    // 1.9 finds it only after the write; a parent scale of 5 takes it to 2.5, past 2.4. The ball's
    // near side moves from z = 4.5 to 3, before 3.2. The trigger case's ray runs from z = -3 to 1,
    // short of the ball, so only the box can stop it, and a ray skips triggers by default.
    const Case cases[] = {
        {"box size, plain write", [](Fixture& f) { f.box.size = Vec3(4, 1, 1); },
         [](PhysicsWorld& w) { return FindsSomethingAt(w, {1.9f, 0, 0}); }},
        {"box centre, plain write", [](Fixture& f) { f.box.center = Vec3(0, 0, 2); },
         [](PhysicsWorld& w) { return FindsSomethingAt(w, {0, 0, 2}); }},
        {"sphere radius, plain write", [](Fixture& f) { f.ball.radius = 2.0f; },
         [](PhysicsWorld& w) { return FindsSomethingAt(w, {0, 0, 3.2f}); }},
        {"trigger flag, plain write", [](Fixture& f) { f.box.isTrigger = true; },
         [](PhysicsWorld& w) { return !w.Raycast({0, 0, -3}, {0, 0, 1}, 4, LayerMask::All()); }},
        {"layer", [](Fixture& f) { f.box.Object().SetLayer(4); },
         [](PhysicsWorld& w) { return !FindsSomethingAt(w, {0, 0, 0}, LayerMask{1u}); }},
        {"parent moved", [](Fixture& f) { f.parent.GetTransform().SetPosition({3, 0, 0}); },
         [](PhysicsWorld& w) { return FindsSomethingAt(w, {3, 0, 0}); }},
        {"parent scaled", [](Fixture& f) { f.parent.GetTransform().SetLocalScale({5, 1, 1}); },
         [](PhysicsWorld& w) { return FindsSomethingAt(w, {2.4f, 0, 0}); }},
        {"re-parented keeping local values",
         [](Fixture& f) {
             // With false the box keeps its local position (0, 0, 0) and so lands on its new
             // parent at z = -5. The box's own position is not written; the change has to be
             // noticed through SetParent.
             f.other.GetTransform().SetPosition({0, 0, -5});
             f.box.GetTransform().SetParent(&f.other.GetTransform(), false);
         },
         [](PhysicsWorld& w) { return FindsSomethingAt(w, {0, 0, -5}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        PhysicsWorld& world = f.scene.Service<PhysicsWorld>();
        // This step takes in the newly made colliders first, so that what the next query sees
        // differently can come only from the change under test.
        f.scene.Frame(Clock::kPhysicsStep);
        ASSERT_FALSE(c.seen(world)) << "the check must fail before the change";
        c.change(f);
        EXPECT_TRUE(c.seen(world));
        f.scene.Frame(Clock::kPhysicsStep);
        EXPECT_TRUE(c.seen(world)) << "and stays seen after the step";
    }
}

TEST(PhysicsChangeMarks, ZonesMovedOrResizedByPlainWritesReportEntriesAndStillOnesStayQuiet) {
    Scene scene;
    Log log;
    SphereCollider& zone = Add<SphereCollider>(scene, log, "zone", {5, 0, 0}, true);
    Add<BoxCollider>(scene, log, "wall", {0, 0, 0}, false);
    BoxCollider& walker = Add<BoxCollider>(scene, log, "walker", {0, 0, 20}, false);
    scene.Frame(Clock::kPhysicsStep);
    EXPECT_TRUE(log.empty());

    // The default radius of 0.5 makes the zone span x = 0 to 1, over the wall's -0.5 to 0.5. Only
    // the zone moved; the wall has to be found as its partner although it is unchanged.
    zone.GetTransform().SetPosition({0.5f, 0, 0});
    scene.Frame(Clock::kPhysicsStep);
    EXPECT_EQ(log, (Log{"zone<-wall", "wall<-zone"})) << "a moved zone enters a still wall";
    // The walker stays 20 units away in z, so these steps have a changed collider but no new
    // overlap.
    for (int i = 0; i < 3; ++i) {
        walker.GetTransform().Translate({1, 0, 0}, Space::World);
        scene.Frame(Clock::kPhysicsStep);
    }
    // The zone still overlaps the wall after this small move. If the pair had been lost during the
    // walker's steps, it would be reported here as a new entry.
    zone.GetTransform().SetPosition({0.4f, 0, 0});
    scene.Frame(Clock::kPhysicsStep);
    EXPECT_EQ(log.size(), 2u) << "others moving in between leaves the zone's pair as it was";

    // The step out here ends the pair; without it the larger radius below would continue an old
    // overlap and log nothing.
    zone.GetTransform().SetPosition({5, 0, 0});
    scene.Frame(Clock::kPhysicsStep);
    // From x = 5 a radius of 5 reaches x = 0, inside the wall, while the walker at z = 20 stays
    // out of reach.
    zone.radius = 5.0f;  // plain write: reaches the wall again
    scene.Frame(Clock::kPhysicsStep);
    EXPECT_EQ(log, (Log{"zone<-wall", "wall<-zone", "zone<-wall", "wall<-zone"}));

    // The step taken while both are solid drops the pair, so switching back adds two entries to
    // the four already logged.
    zone.isTrigger = false;  // two solids never pair
    scene.Frame(Clock::kPhysicsStep);
    zone.isTrigger = true;
    scene.Frame(Clock::kPhysicsStep);
    EXPECT_EQ(log.size(), 6u) << "a collider that becomes a trigger again enters afresh";
}

TEST(PhysicsChangeMarks, MovedTriggerEntersAStillTriggerOnceAsItsEarlierRegisteredPair) {
    Scene scene;
    Log log;
    Add<SphereCollider>(scene, log, "still", {0, 0, 0}, true);
    SphereCollider& mover = Add<SphereCollider>(scene, log, "mover", {5, 0, 0}, true);
    scene.Frame(Clock::kPhysicsStep);
    mover.GetTransform().SetPosition({0.5f, 0, 0});
    scene.Frame(Clock::kPhysicsStep);
    // A further step with nothing moved must not repeat the entry. Both colliders are triggers,
    // yet the overlap counts as one pair, heard once by each side.
    scene.Frame(Clock::kPhysicsStep);
    EXPECT_EQ(log, (Log{"still<-mover", "mover<-still"}));
}

TEST(PhysicsChangeMarks, ColliderMadeWhereADestroyedOneStoodEntersAfresh) {
    Scene scene;
    Log log;
    Add<SphereCollider>(scene, log, "zone", {0, 0, 0}, true);
    BoxCollider& first = Add<BoxCollider>(scene, log, "first", {0.2f, 0, 0}, false);
    Add<BoxCollider>(scene, log, "stays", {-0.2f, 0, 0}, false);
    scene.Frame(Clock::kPhysicsStep);
    // Two boxes overlap the zone, and each pair is heard by both sides: 2 x 2 = 4 entries.
    ASSERT_EQ(log.size(), 4u);
    log.clear();
    scene.Destroy(first.Object());  // outside a frame: freed at once, its slot reused below
    // The new box has the old one's shape and place. A pair remembered only by slot would make it
    // look as if it were already inside, and its entry would be missed.
    Add<BoxCollider>(scene, log, "second", {0.2f, 0, 0}, false);
    scene.Frame(Clock::kPhysicsStep);
    EXPECT_EQ(log, (Log{"zone<-second", "second<-zone"})) << "nothing more from the one that stayed";
}
