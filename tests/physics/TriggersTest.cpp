// Trigger entries: both sides hear of each entry once, in a fixed order.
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

// Records "listener<-entering" for every trigger entry its object hears of.
struct EntryLog : Component {
    // Shared by all listeners of a test, so the order between objects shows up as one sequence.
    // OnTriggerEnter uses it unchecked, so it must be set before the first frame, as Add does.
    std::vector<std::string>* log = nullptr;
    // Optional. It runs after the entry is logged, so whatever a handler does to the scene, the
    // entry that triggered it is already on record.
    std::function<void(Collider&)> onEnter;
    void OnTriggerEnter(Collider& other) override {
        log->push_back(Object().Name() + "<-" + other.Object().Name());
        if (onEnter) onEnter(other);
    }
};

template <class Shape>
Shape& Add(Scene& scene, std::vector<std::string>& log, const std::string& name, const Vec3& at,
           bool trigger) {
    SceneObject& o = scene.CreateObject(name);
    o.GetTransform().SetPosition(at);
    auto& shape = o.template AddComponent<Shape>();
    shape.isTrigger = trigger;
    o.AddComponent<EntryLog>().log = &log;
    return shape;
}

using Log = std::vector<std::string>;

}  // namespace

TEST(PhysicsTriggers, ReportEachEntryOnceToBothSidesAndAgainAfterReentering) {
    Scene scene;
    Log log;
    Add<SphereCollider>(scene, log, "zone", {0, 0, 0}, true);
    BoxCollider& walker = Add<BoxCollider>(scene, log, "walker", {5, 0, 0}, false);
    Transform& t = walker.GetTransform();

    scene.Frame(0.02f);
    EXPECT_TRUE(log.empty());

    t.SetPosition({0.8f, 0, 0});  // box face at 0.3: inside the zone's 0.5
    scene.Frame(0.02f);
    EXPECT_EQ(log, (Log{"zone<-walker", "walker<-zone"}));
    // Two more frames inside the zone, one after a move and one at rest, must both leave the log
    // at two lines.
    t.SetPosition({0.7f, 0, 0});
    scene.Frame(0.02f);
    scene.Frame(0.02f);
    EXPECT_EQ(log.size(), 2u) << "staying inside reports nothing more";

    // The frame at x = 5 matters: it lets the world see the pair apart. Moving out and back
    // between two frames would not count as a new entry.
    t.SetPosition({5, 0, 0});
    scene.Frame(0.02f);
    t.SetPosition({0.8f, 0, 0});
    scene.Frame(0.02f);
    EXPECT_EQ(log, (Log{"zone<-walker", "walker<-zone", "zone<-walker", "walker<-zone"}));

    // The walker stays where it is, inside the zone, so the two lines that bring the log from 4 to
    // 6 come from the reactivation and not from a move.
    walker.Object().SetActive(false);
    scene.Frame(0.02f);
    walker.Object().SetActive(true);  // a reactivated collider enters afresh
    scene.Frame(0.02f);
    EXPECT_EQ(log.size(), 6u);
}

TEST(PhysicsTriggers, ReportSimultaneousEntriesInRegistrationOrderAndTriggerPairsOnce) {
    Scene scene;
    Log log;
    Add<SphereCollider>(scene, log, "zoneA", {0, 0, 0}, true);
    Add<SphereCollider>(scene, log, "zoneB", {0.5f, 0, 0}, true);  // overlaps zoneA
    // "second" is registered before "first", so the expected order can only follow registration,
    // not the names. The two boxes end at z = 0.1 and z = -0.1, overlapping both zones but not
    // each other.
    Add<BoxCollider>(scene, log, "second", {0, 0, 0.6f}, false);
    Add<BoxCollider>(scene, log, "first", {0, 0, -0.6f}, false);
    scene.Frame(0.02f);
    // Five pairs with two lines each. The two zones are both triggers, yet their pair appears
    // once, under the zone registered first.
    EXPECT_EQ(log, (Log{"zoneA<-zoneB", "zoneB<-zoneA", "zoneA<-second", "second<-zoneA",
                        "zoneA<-first", "first<-zoneA", "zoneB<-second", "second<-zoneB",
                        "zoneB<-first", "first<-zoneB"}));
}

TEST(PhysicsTriggers, DropAnEntryWhoseColliderAnEarlierHandlerDeactivated) {
    Scene scene;
    Log log;
    Add<SphereCollider>(scene, log, "zone", {0, 0, 0}, true);
    Add<SphereCollider>(scene, log, "a", {0.2f, 0, 0}, false);
    SphereCollider& b = Add<SphereCollider>(scene, log, "b", {-0.2f, 0, 0}, false);
    // "a" is registered before "b", so this runs during the pair zone/a, while the overlap with
    // "b" is still waiting its turn in the same frame.
    scene.FindByName("zone")->GetComponent<EntryLog>()->onEnter = [&](Collider&) {
        b.Object().SetActive(false);
    };
    scene.Frame(0.02f);
    // "a" still hears of its own entry, but neither side hears of the pair zone/b.
    EXPECT_EQ(log, (Log{"zone<-a", "a<-zone"}));
}

TEST(PhysicsTriggers, IgnoreDisabledListenersAndCollidersOfTheSameObject) {
    Scene scene;
    Log log;
    SphereCollider& zone = Add<SphereCollider>(scene, log, "zone", {0, 0, 0}, true);
    zone.Object().AddComponent<BoxCollider>();  // its own solid body never pairs with it
    // Just the listener is disabled; the collider stays active, so the zone still hears of the
    // entry.
    Add<BoxCollider>(scene, log, "quiet", {0.5f, 0, 0}, false)
        .Object().GetComponent<EntryLog>()->SetEnabled(false);
    scene.Frame(0.02f);
    EXPECT_EQ(log, (Log{"zone<-quiet"}));
}
