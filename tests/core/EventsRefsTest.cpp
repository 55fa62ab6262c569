/*
 * Checks the basic parts of the scene core: events, references, component names, layers and
 * services. Event and system tests let their listeners append to a trace and compare its order.
 * Reference tests deactivate and destroy an object and read the references in between. The name
 * test registers a name for a component type and reads it back through both a component and an
 * empty reference.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"

using namespace platform;

namespace {

// Writes its name and the raised value as one entry, such as "a1". With unsubscribeOther set, it
// also removes the other listener from the event while that event is still being raised, so event
// and other have to be set first.
struct Listener {
    std::vector<std::string>* trace;
    std::string name;
    Event<int>* event = nullptr;
    bool unsubscribeOther = false;
    Listener* other = nullptr;
    void Handle(int value) {
        trace->push_back(name + std::to_string(value));
        if (unsubscribeOther) event->Unsubscribe(other, &Listener::Handle);
    }
};

struct Marker : Component {};
struct Other : Component {};

}  // namespace

TEST(Events, RaiseCallsSubscribersInOrderAndTwiceWhenSubscribedTwice) {
    std::vector<std::string> trace;
    Event<int> event;
    event.Raise(0);  // no subscribers: nothing happens
    Listener a{&trace, "a"}, b{&trace, "b"};
    event.Subscribe(&a, &Listener::Handle);
    event.Subscribe(&b, &Listener::Handle);
    event.Subscribe(&a, &Listener::Handle);
    event.Raise(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"a1", "b1", "a1"}));
    trace.clear();
    // Taking away the later entry leaves a before b; if the first had gone, the trace would read
    // "b2", "a2".
    event.Unsubscribe(&a, &Listener::Handle);  // the most recent one
    event.Raise(2);
    EXPECT_EQ(trace, (std::vector<std::string>{"a2", "b2"}));
}

TEST(Events, UnsubscribingDuringARaiseTakesEffectOnTheNextRaise) {
    std::vector<std::string> trace;
    Event<int> event;
    Listener a{&trace, "a"}, b{&trace, "b"};
    a.event = &event;
    a.unsubscribeOther = true;
    a.other = &b;
    event.Subscribe(&a, &Listener::Handle);
    event.Subscribe(&b, &Listener::Handle);
    event.Raise(1);
    event.Raise(2);
    // In the first raise b is still called after a removed it. In the second, a tries to remove b
    // again, and unsubscribing a listener that is no longer there changes nothing.
    EXPECT_EQ(trace, (std::vector<std::string>{"a1", "b1", "a2"}));
}

TEST(Refs, ReadNullAfterDestroyButNotAfterDeactivation) {
    Scene scene;
    auto& object = scene.CreateObject("Target");
    auto& marker = object.AddComponent<Marker>();
    Ref<SceneObject> toObject(object);
    Ref<Transform> toTransform(&object.GetTransform());
    Ref<Marker> toMarker(marker);
    object.SetActive(false);
    // An inactive object still exists, so references to it, its transform and its component stay
    // valid.
    EXPECT_TRUE(toObject && toTransform && toMarker);
    scene.Destroy(object);
    EXPECT_FALSE(toObject);
    EXPECT_FALSE(toTransform);
    EXPECT_FALSE(toMarker);
    EXPECT_EQ(toMarker.TargetObject(), nullptr);
}

TEST(Refs, AssignPicksTheComponentOfTheTargetTypeOrFails) {
    Scene scene;
    auto& object = scene.CreateObject("Target");
    auto& marker = object.AddComponent<Marker>();
    Ref<Marker> toMarker;
    Ref<Other> toOther;
    EXPECT_TRUE(toMarker.Assign(&object));
    EXPECT_EQ(toMarker.Get(), &marker);
    EXPECT_EQ(toMarker.TargetObject(), &object);
    // The object carries no Other, so the assignment reports failure and the reference stays
    // empty.
    EXPECT_FALSE(toOther.Assign(&object));
    EXPECT_FALSE(toOther);
}

TEST(ComponentNames, RegisteredNameWinsOverTheCppName) {
    Scene scene;
    auto& marker = scene.CreateObject("O").AddComponent<Marker>();
    // Before registration the name is only searched for "Marker", because the text C++ gives for a
    // type differs between compilers.
    EXPECT_NE(marker.TypeName().find("Marker"), std::string::npos);
    SetComponentTypeName(typeid(Marker), "MarkerScript");
    EXPECT_EQ(marker.TypeName(), "MarkerScript");
    // An empty reference can still tell which type it expects, since the name comes from its type
    // and not from a target.
    EXPECT_EQ(Ref<Marker>().ExpectedName(), "MarkerScript");
    EXPECT_EQ(Ref<Transform>().ExpectedName(), "transform");
}

TEST(Layers, DefaultIsLayerZeroAndMasksFollowDefinedNames) {
    LayerTable layers;
    EXPECT_EQ(layers.IndexOf("Default"), 0);
    EXPECT_TRUE(layers.Define(8, "Walls"));
    // Layers are bits of a 32-bit mask, so the last index is 31 and 32 is refused.
    EXPECT_FALSE(layers.Define(32, "TooFar"));
    EXPECT_EQ(layers.IndexOf("Walls"), 8);
    EXPECT_EQ(layers.IndexOf("Nowhere"), -1);
    EXPECT_EQ(layers.NameOf(8), "Walls");
    EXPECT_EQ(layers.NameOf(40), "");
    LayerMask mask = layers.MaskOf({"Walls", "Default", "Nowhere"});
    // "Nowhere" adds no bit. Walls gives 256 and Default gives 1, so the mask is 257.
    EXPECT_EQ(mask.bits, (1u << 8) | 1u);
    EXPECT_TRUE(mask.Contains(8));
    EXPECT_FALSE(mask.Contains(7));
}

namespace {
struct Physics : SceneSystem {
    static constexpr SystemSlot kSlot = SystemSlot::Physics;
    std::vector<std::string>* trace;
    std::string name;
    Physics(std::vector<std::string>* t, std::string n) : trace(t), name(std::move(n)) {}
    void AfterPhysicsStep(Scene&) override { trace->push_back(name); }
};
// Has its own slot and is kept as a service of its own type, so setting a Physics service later
// doesn't replace it although it derives from Physics.
struct Renderer : Physics {
    static constexpr SystemSlot kSlot = SystemSlot::Drawing3D;
    using Physics::Physics;
};
struct Plain {
    int value = 3;
};
}  // namespace

TEST(Services, SystemsTakePartInSlotOrderAndReplacementDropsTheOld) {
    Scene scene;
    std::vector<std::string> trace;
    scene.SetService(std::make_shared<Renderer>(&trace, "renderer"));
    scene.SetService(std::make_shared<Physics>(&trace, "physics"));
    scene.SetService(std::make_shared<Physics>(&trace, "physics2"));
    // Never set by the test: asking for the service creates it with its default value, and the
    // lookup below finds the same instance.
    EXPECT_EQ(scene.Service<Plain>().value, 3);
    EXPECT_EQ(&scene.Service<Plain>(), scene.FindService<Plain>());
    // A full physics step is needed, since the systems write their names after one.
    scene.Frame(Clock::kPhysicsStep);
    // The renderer was set first but comes last, because the slots decide the order. "physics" is
    // missing because "physics2" took its place.
    EXPECT_EQ(trace, (std::vector<std::string>{"physics2", "renderer"}));
}
