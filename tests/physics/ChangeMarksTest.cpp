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

// A trigger walking along a row of still walls finds its pairs among the walls it gathered a
// little way around it; walls that come, go or come back on that still layer while it walks
// must show at the next step all the same. Twenty walls make the layer a real tree.
TEST(PhysicsChangeMarks, AWalkingTriggerEntersStillWallsEvenWhenTheyChangeBesideIt) {
    Scene scene;
    Log log;
    // Walls at x = i, 0.6 to the side of the walker's path; its sphere (radius 0.6) reaches a
    // wall's box once |x - i| <= 0.05 + sqrt(0.36 - 0.55^2), about 0.2898.
    constexpr float kReach = 0.2898f;
    std::vector<SceneObject*> walls;
    auto addWall = [&](const std::string& name, float x) {
        BoxCollider& wall = Add<BoxCollider>(scene, log, name, {x, 0, 0.6f}, false);
        wall.size = {0.1f, 1.0f, 0.1f};
        wall.Object().SetLayer(3);
        walls.push_back(&wall.Object());
    };
    for (int i = 0; i < 20; ++i) addWall("wall" + std::to_string(i), static_cast<float>(i));
    addWall("late", 11.6f);
    walls.back()->SetActive(false);
    SphereCollider& walker = Add<SphereCollider>(scene, log, "walker", {-1.0f, 0, 0}, true);
    walker.radius = 0.6f;
    scene.Frame(0.02f);
    log.clear();
    std::vector<std::pair<std::string, int>> entered;  // wall, step
    for (int step = 0; step < 440; ++step) {
        walker.GetTransform().SetPosition({-1.0f + step * 0.05f, 0, 0});
        // Changes on the walls' layer near the walker, inside the reach it gathered.
        if (step == 100) walls[5]->SetActive(false);  // x = 4: goes before it is reached
        if (step == 140) walls[6]->SetActive(false);  // x = 6: goes while the walker touches it
        if (step == 143) walls[6]->SetActive(true);   // comes back, still touching
        if (step == 180) walls[9]->GetTransform().SetPosition({9.0f, 0, 5.0f});  // moves away
        if (step == 250) walls[20]->SetActive(true);  // x = 11.5: appears touching the walker
        scene.Frame(0.02f);
        for (const std::string& line : log)
            if (line.rfind("walker<-", 0) == 0) entered.push_back({line.substr(8), step});
        log.clear();
    }
    std::vector<std::string> names;
    for (const auto& e : entered) names.push_back(e.first);
    std::vector<std::string> expected;
    for (int i = 0; i < 20; ++i) {
        if (i == 5 || i == 9) continue;
        expected.push_back("wall" + std::to_string(i));
        if (i == 6) expected.push_back("wall6");
        if (i == 11) expected.push_back("late");
    }
    EXPECT_EQ(names, expected);
    for (const auto& [name, step] : entered) {
        SCOPED_TRACE(name + " at step " + std::to_string(step));
        if (name == "late") {
            EXPECT_EQ(step, 250);
            continue;
        }
        const int i = std::stoi(name.substr(4));
        if (i == 6 && step > 140) {
            EXPECT_EQ(step, 143);
            continue;
        }
        // The first step whose walker reaches the wall.
        const float x = -1.0f + step * 0.05f;
        EXPECT_GE(x, i - kReach - 1e-4f);
        EXPECT_LT(x - 0.05f, i - kReach + 1e-4f);
    }
}

// Layers with few colliders are answered from their leaves kept side by side, larger ones by
// their tree; a layer that grows past the bound and shrinks back, with colliders leaving in any
// order, still answers every query exactly and in registration order.
TEST(PhysicsChangeMarks, LayersThatGrowAndShrinkStayExactAndOrdered) {
    Scene scene;
    Log log;
    std::vector<SceneObject*> spheres;
    for (int i = 0; i < 24; ++i) {
        SphereCollider& s = Add<SphereCollider>(scene, log, "s" + std::to_string(i),
                                                {(i % 6) * 0.5f, 0, (i / 6) * 0.5f}, false);
        s.radius = 0.2f;
        s.Object().SetLayer(4);
        spheres.push_back(&s.Object());
    }
    PhysicsWorld& world = scene.Service<PhysicsWorld>();
    std::vector<bool> active(spheres.size(), true);
    std::vector<int> order;  // registration order of the active ones
    for (int i = 0; i < 24; ++i) order.push_back(i);
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        std::vector<Collider*> out;
        world.OverlapSphere({1.25f, 0, 0.75f}, 10.0f, LayerMask{1u << 4}, out);
        std::vector<std::string> want;
        for (int i : order) want.push_back("s" + std::to_string(i));
        std::vector<std::string> got;
        for (Collider* c : out) got.push_back(c->Object().Name());
        EXPECT_EQ(got, want);
        for (int i = 0; i < 24; ++i) {
            const Vec3 at = spheres[i]->GetTransform().Position();
            EXPECT_EQ(FindsSomethingAt(world, at, LayerMask{1u << 4}), active[i]) << i;
        }
    };
    check("all 24");
    const int leave[] = {3, 17, 0, 23, 11, 5, 9, 20, 14, 1, 7, 19, 12};  // down to 11
    for (int i : leave) {
        spheres[i]->SetActive(false);
        active[i] = false;
        std::erase(order, i);
    }
    scene.Frame(0.02f);
    check("13 gone in no particular order");
    for (int i : {7, 3, 21}) {
        if (active[i]) continue;
        spheres[i]->SetActive(true);
        active[i] = true;
        order.push_back(i);
    }
    spheres[2]->GetTransform().SetPosition({4.0f, 0, 4.0f});
    check("some back, one moved");
    EXPECT_FALSE(FindsSomethingAt(world, {1.0f, 0, 0}, LayerMask{1u << 4})) << "where it stood";
}

// A collider on an object re-parented under a new parent (which had no collider below it
// before) follows the moves of its new ancestors.
TEST(PhysicsChangeMarks, AColliderReparentedUnderANewParentFollowsItsMoves) {
    Scene scene;
    Log log;
    SceneObject& oldParent = scene.CreateObject("old");
    SceneObject& grand = scene.CreateObject("grand");
    SceneObject& newParent = scene.CreateObject("new", &grand.GetTransform());
    SphereCollider& s = Add<SphereCollider>(scene, log, "s", {0, 0, 0}, false, &oldParent.GetTransform());
    s.radius = 0.2f;
    PhysicsWorld& world = scene.Service<PhysicsWorld>();
    EXPECT_TRUE(FindsSomethingAt(world, {0, 0, 0}));
    s.GetTransform().SetParent(&newParent.GetTransform(), false);
    EXPECT_TRUE(FindsSomethingAt(world, {0, 0, 0})) << "the new chain stands at the origin";
    grand.GetTransform().SetPosition({3, 0, 0});
    EXPECT_FALSE(FindsSomethingAt(world, {0, 0, 0}));
    EXPECT_TRUE(FindsSomethingAt(world, {3, 0, 0})) << "moved with its new grandparent";
    oldParent.GetTransform().SetPosition({-3, 0, 0});
    EXPECT_TRUE(FindsSomethingAt(world, {3, 0, 0})) << "the old parent no longer moves it";
}
