/*
 * Runs the Animator against small controllers parsed from inline JSON, stepping a real Scene frame
 * by frame and looking at the current state, the events fired and the values its tracks write.
 * Setting a trigger can switch state at once, while bool and float changes wait for the next
 * frame, and many checks depend on that difference. Most tests use Rig with frames of 0.125 s,
 * which binary floats hold exactly, so summed times land exactly on key and event times. The last
 * test goes through SceneLoader instead, to cover controllers and animators named in scene files.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/core/Scene.h"
#include "platform/data/Faults.h"

namespace {

using platform::Animator;
using platform::AnimatorController;
using platform::Scene;
using platform::Vec3;
using platform::Vec4;

std::shared_ptr<AnimatorController> Parse(const std::string& text, platform::Faults& faults) {
    return platform::ParseAnimatorController(nlohmann::json::parse(text), "/assets/x", faults);
}

// For controllers that must be valid. EXPECT does not stop the test, so after a parse failure the
// caller goes on with a null controller, and the faults printed here are the first thing to read.
std::shared_ptr<AnimatorController> Controller(const std::string& text) {
    platform::Faults faults;
    auto c = Parse(text, faults);
    EXPECT_TRUE(c) << faults.Format();
    return c;
}

// An object with an Animator playing `text`; frames advance the engine clock only.
struct Rig {
    Scene scene;
    // Both pointers refer to things created through the scene above, so they are meant for use
    // only while this Rig lives.
    platform::SceneObject* object = nullptr;
    Animator* animator = nullptr;

    explicit Rig(const std::string& text) {
        object = &scene.CreateObject("Rig");
        animator = &object->AddComponent<Animator>();
        // Assigned before any frame runs, so the first frame already plays this controller.
        animator->controller.Assign("test", Controller(text));
    }
    void Frames(int n, float dt = 0.125f) {
        for (int i = 0; i < n; ++i) scene.Frame(dt);
    }
};

// Records the operations animation events call on it, with the game time of each call.
class EventProbe : public platform::Component, public platform::AnimationEventTarget {
public:
    std::vector<std::pair<std::string, float>> calls;
    bool OnAnimationEvent(std::string_view operation) override {
        // Returning false tells the animator that the operation is not known here. It is left out
        // of calls, so the tests can expect lists without it.
        if (operation == "Unknown") return false;
        // The string_view is copied into a string, so the record does not depend on how long the
        // caller's text lives.
        calls.emplace_back(std::string(operation), Time().Time());
        return true;
    }
};

class ColourProbe : public platform::Component, public platform::AnimatedColourTarget {
public:
    Vec4 colour{0.0f};
    void OnAnimatedColour(const Vec4& c) override { colour = c; }
};

// Hidden leads to Shown and Shown to Gone, each step on its own trigger. The three lengths differ,
// so a length read back shows which state is current.
constexpr const char* kUiController = R"({
  "parameters": [{"name": "Appear", "type": "trigger"}, {"name": "Disappear", "type": "trigger"}],
  "states": [{"name": "Hidden", "length": 0.25},
             {"name": "Shown", "length": 0.75},
             {"name": "Gone", "length": 1.5}],
  "transitions": [{"from": "Hidden", "to": "Shown", "conditions": [{"parameter": "Appear"}]},
                  {"from": "Shown", "to": "Gone", "conditions": [{"parameter": "Disappear"}]}]
})";

TEST(Animator, TriggerSwitchesStateInsideSetTriggerSoTheLengthReadRightAfterIsTheNewStates) {
    Rig rig(kUiController);
    // No frame has run, yet a state is already current; with no defaultState given, it is the
    // first in the list.
    EXPECT_EQ(rig.animator->CurrentStateName(), "Hidden");
    // The transition is taken inside this call, with no frame in between, so code that reads the
    // length right afterwards to time a wait gets 0.75 rather than Hidden's 0.25.
    rig.animator->SetTrigger("Appear");
    EXPECT_EQ(rig.animator->CurrentStateName(), "Shown");
    EXPECT_FLOAT_EQ(rig.animator->CurrentStateLength(), 0.75f);
    EXPECT_FALSE(rig.animator->IsTriggerSet("Appear"));  // consumed by the transition
    rig.animator->SetTrigger("Disappear");
    EXPECT_FLOAT_EQ(rig.animator->CurrentStateLength(0), 1.5f);
    EXPECT_FLOAT_EQ(rig.animator->CurrentStateLength(1), 0.0f);  // only layer 0 exists
}

// B is set before A, but Idle lists its transition on A first, so the path must be Busy, Idle,
// FromA, FromB. Each frame here takes one transition at most, which is why the frames are stepped
// separately.
TEST(Animator, PendingTriggersApplyInTheTransitionsOrderNotTheOrderTheyWereSet) {
    Rig rig(R"({
      "parameters": [{"name": "A", "type": "trigger"}, {"name": "B", "type": "trigger"}],
      "states": [{"name": "Busy", "length": 0.2}, {"name": "Idle"}, {"name": "FromA"},
                 {"name": "FromB"}],
      "transitions": [{"from": "Busy", "to": "Idle", "exitTime": 1},
                      {"from": "Idle", "to": "FromA", "conditions": [{"parameter": "A"}]},
                      {"from": "Idle", "to": "FromB", "conditions": [{"parameter": "B"}]},
                      {"from": "FromA", "to": "FromB", "conditions": [{"parameter": "B"}]}]
    })");
    rig.animator->SetTrigger("B");
    rig.animator->SetTrigger("A");
    EXPECT_EQ(rig.animator->CurrentStateName(), "Busy");  // no transition of Busy uses them
    // Two frames make 0.25 s, past Busy's 0.2 s, so the exit at fraction 1 is due. The pending
    // triggers do not carry the animator beyond Idle in the same frame.
    rig.Frames(2);                                         // Busy plays out, exits to Idle
    EXPECT_EQ(rig.animator->CurrentStateName(), "Idle");
    rig.Frames(1);
    EXPECT_EQ(rig.animator->CurrentStateName(), "FromA");
    // Only the trigger used by the transition taken is cleared; B stays set until FromA's
    // transition consumes it in the next frame.
    EXPECT_TRUE(rig.animator->IsTriggerSet("B"));  // still waiting for a transition
    rig.Frames(1);
    EXPECT_EQ(rig.animator->CurrentStateName(), "FromB");
    EXPECT_FALSE(rig.animator->IsTriggerSet("B"));
}

TEST(Animator, BoolAndFloatConditionsSwitchStatesInTheNextFrame) {
    struct Case {
        const char* name;
        const char* parameter;
        float value;  // bools: 0 / 1
        const char* expected;
    };
    // The bounds are strict: 2.5 is greater than 2 and reaches Run, while exactly 2 stays in Idle.
    // Speed defaults to 1, which satisfies neither float transition, so the bool cases depend on
    // Move alone.
    const Case cases[] = {
        {"bool equals true", "Move", 1, "Walk"},  {"bool stays false", "Move", 0, "Idle"},
        {"float above", "Speed", 2.5f, "Run"},    {"float exactly at the bound", "Speed", 2, "Idle"},
        {"float below", "Speed", -1, "Crawl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(R"({
          "parameters": [{"name": "Move", "type": "bool"},
                         {"name": "Speed", "type": "float", "default": 1}],
          "states": [{"name": "Idle"}, {"name": "Walk"}, {"name": "Run"}, {"name": "Crawl"}],
          "transitions": [
            {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Move", "equals": true}]},
            {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Speed", "greater": 2}]},
            {"from": "Idle", "to": "Crawl", "conditions": [{"parameter": "Speed", "less": 0}]}]
        })");
        if (std::string(c.parameter) == "Move") {
            rig.animator->SetBool("Move", c.value != 0);
            EXPECT_EQ(rig.animator->GetBool("Move"), c.value != 0);
        } else {
            rig.animator->SetFloat("Speed", c.value);
            EXPECT_FLOAT_EQ(rig.animator->GetFloat("Speed"), c.value);
        }
        // Unlike SetTrigger, SetBool and SetFloat leave the state alone until a frame evaluates
        // the conditions.
        EXPECT_EQ(rig.animator->CurrentStateName(), "Idle");
        rig.Frames(1);
        EXPECT_EQ(rig.animator->CurrentStateName(), c.expected);
    }
}

// Dead stays true after the switch, so the any transition's condition keeps holding while Fall is
// current. Fall must still play on instead of being entered again.
TEST(Animator, AnyStateTransitionLeavesEveryStateButNeverRestartsItsTarget) {
    Rig rig(R"({
      "parameters": [{"name": "Dead", "type": "bool"}, {"name": "Go", "type": "trigger"}],
      "states": [{"name": "Idle"}, {"name": "Walk", "loop": true}, {"name": "Fall", "length": 5}],
      "transitions": [{"from": "any", "to": "Fall", "conditions": [{"parameter": "Dead", "equals": true}]},
                      {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Go"}]}]
    })");
    rig.animator->SetTrigger("Go");
    EXPECT_EQ(rig.animator->CurrentStateName(), "Walk");
    rig.animator->SetBool("Dead", true);
    rig.Frames(1);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Fall");
    rig.Frames(3);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Fall");
    // Three frames of 0.125 s after the one that entered Fall. A restart on each frame would keep
    // this near 0.
    EXPECT_NEAR(rig.animator->CurrentStateTime(), 0.375f, 1e-4f);  // not re-entered each frame
}

// Wrong names and wrong types change nothing and read back as false or 0, and an animator without
// a controller gets through calls and frames with an empty state name and length 0.
TEST(Animator, UnknownParametersAndAMissingControllerAreIgnored) {
    Rig rig(kUiController);
    rig.animator->SetTrigger("Nope");
    rig.animator->SetBool("Appear", true);  // a trigger, not a bool
    rig.animator->SetFloat("Nope", 3);
    EXPECT_FALSE(rig.animator->GetBool("Nope"));
    EXPECT_EQ(rig.animator->GetFloat("Nope"), 0.0f);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Hidden");

    // No controller is assigned to this one, and it shares the rig's scene so that the frame below
    // runs it too.
    Animator& bare = rig.scene.CreateObject("Bare").AddComponent<Animator>();
    bare.SetTrigger("Appear");
    bare.SetBool("Move", true);
    rig.Frames(1);
    EXPECT_EQ(bare.CurrentStateLength(), 0.0f);
    EXPECT_EQ(bare.CurrentStateName(), "");
}

// Not valid JSON until WithLoop replaces %LOOP%. The events are listed out of time order, and the
// one at 0.25 names an operation that EventProbe rejects, so each pass should record Start and
// then Mid.
constexpr const char* kStepController = R"({
  "states": [{"name": "Walk", "length": 1, "loop": %LOOP%,
              "events": [{"time": 0.5, "component": "EventProbe", "operation": "Mid"},
                         {"time": 0, "component": "EventProbe", "operation": "Start"},
                         {"time": 0.25, "component": "EventProbe", "operation": "Unknown"}]}]
})";

std::string WithLoop(bool loop) {
    std::string s = kStepController;
    // 6 is the length of %LOOP%; the two must change together, or leftover characters would break
    // the JSON.
    s.replace(s.find("%LOOP%"), 6, loop ? "true" : "false");
    return s;
}

TEST(Animator, EventsFireOnceAtTheirTimeAndAgainOnEveryLoop) {
    // The controller names the event's component as text, so the probe type needs this name for
    // its events to reach it.
    platform::SetComponentTypeName(typeid(EventProbe), "EventProbe");
    struct Case {
        bool loop;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {false, {"Start", "Mid"}},
        {true, {"Start", "Mid", "Start", "Mid", "Start", "Mid"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loop ? "looping" : "once");
        Rig rig(WithLoop(c.loop));
        auto& probe = rig.object->AddComponent<EventProbe>();
        // When looping, Start falls at 0, 1 and 2 s and Mid at 0.5, 1.5 and 2.5 s. The last Mid
        // lies exactly on the end of the run, so an event is due once its time is reached, not
        // only when it is passed.
        rig.Frames(20);  // 2.5 s: three passes over 0 and 0.5 when looping
        std::vector<std::string> got;
        for (auto& call : probe.calls) got.push_back(call.first);
        EXPECT_EQ(got, c.expected);
        // Protects calls[1] below, which is the first Mid in both cases.
        ASSERT_GE(probe.calls.size(), 2u);
        EXPECT_NEAR(probe.calls[1].second, 0.5f, 1e-4f);  // the frame that passed 0.5 s
    }
}

// Covers the same 2.5 s of the state as the test above, but in one step: wrapping the time round
// must not drop the events of the passes in between or change their order.
TEST(Animator, OneLongFrameFiresEveryLoopItPassesInOrder) {
    platform::SetComponentTypeName(typeid(EventProbe), "EventProbe");
    Rig rig(WithLoop(true));
    auto& probe = rig.object->AddComponent<EventProbe>();
    rig.Frames(1, 0.0f);  // starts the state
    // Set only after the zero-length frame, so the state has begun at time 0 and the next frame
    // alone covers 20 x 0.125 = 2.5 s.
    rig.animator->speed = 20.0f;  // a 0.125 s frame plays 2.5 s of the state
    rig.Frames(1);
    std::vector<std::string> got;
    for (auto& call : probe.calls) got.push_back(call.first);
    EXPECT_EQ(got, (std::vector<std::string>{"Start", "Mid", "Start", "Mid", "Start", "Mid"}));
}

// Each track finds its target by a path of child names below the animator's object, and an empty
// path means that object itself. The track for Missing/Child has no target and must not disturb
// the others.
TEST(Animator, TracksMoveRotateScaleAndColourTheirTargetsWithSpeedParameter) {
    platform::Scene scene;
    auto& root = scene.CreateObject("Player");
    auto& body = scene.CreateObject("Body", &root.GetTransform());
    auto& head = scene.CreateObject("Head", &body.GetTransform());
    auto& colourProbe = head.AddComponent<ColourProbe>();
    auto& animator = root.AddComponent<Animator>();
    animator.controller.Assign("walk", Controller(R"({
      "parameters": [{"name": "Speed", "type": "float", "default": 1}],
      "states": [{"name": "Walk", "length": 1, "loop": true, "speedParameter": "Speed",
        "tracks": [
          {"path": "Body", "property": "localPosition",
           "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 2, 0]}]},
          {"path": "Body/Head", "property": "localRotation",
           "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 180, 0]}]},
          {"path": "", "property": "localScale",
           "keys": [{"time": 0.5, "value": [2, 2, 2]}]},
          {"path": "Body/Head", "property": "colour",
           "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [1, 0.5, 0]}]},
          {"path": "Missing/Child", "property": "localPosition",
           "keys": [{"time": 0, "value": [9, 9, 9]}]}]}]
    })"));
    animator.SetFloat("Speed", 0.5f);  // half rate: 0.5 s of frames play 0.25 s of the state
    // Four frames make 0.5 s, halved by Speed to a state time of 0.25, so every two-key track is a
    // quarter of the way from its first value to its last.
    for (int i = 0; i < 4; ++i) scene.Frame(0.125f);

    // A quarter of the way from 0 to 2.
    EXPECT_NEAR(body.GetTransform().LocalPosition().y, 0.5f, 1e-4f);
    // A quarter of 180 degrees.
    EXPECT_NEAR(head.GetTransform().LocalEulerAngles().y, 45.0f, 1e-3f);
    // The only key is at 0.5, later than the current 0.25, and its value already applies: a single
    // key holds over the whole state.
    EXPECT_EQ(root.GetTransform().LocalScale(), Vec3(2.0f));
    // A quarter of (1, 0.5, 0), with alpha 1 because the keys give only three numbers.
    const Vec4 expected(0.25f, 0.125f, 0.0f, 1.0f);
    EXPECT_NEAR(glm::distance(colourProbe.colour, expected), 0.0f, 1e-4f);
    // The colour reaches the target component and can also be read from the animator by track
    // path. The pointer is checked first because the next line dereferences it.
    ASSERT_NE(animator.AnimatedColour("Body/Head"), nullptr);
    EXPECT_NEAR(glm::distance(*animator.AnimatedColour("Body/Head"), expected), 0.0f, 1e-4f);
}

// The transition has no conditions, so the exit time alone holds it back: 0.8 of 0.5 s is 0.4 s,
// which falls between the third frame at 0.375 s and the fourth at 0.5 s.
TEST(Animator, ExitTimeHoldsTheTransitionUntilThatFractionHasPlayed) {
    Rig rig(R"({
      "states": [{"name": "Intro", "length": 0.5}, {"name": "Loop", "loop": true}],
      "defaultState": "Intro",
      "transitions": [{"from": "Intro", "to": "Loop", "exitTime": 0.8}]
    })");
    rig.Frames(3);  // 0.375 s < 0.8 x 0.5 s
    EXPECT_EQ(rig.animator->CurrentStateName(), "Intro");
    rig.Frames(1);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Loop");
}

}  // namespace

#include "platform/data/ComponentRegistry.h"
#include "platform/data/SceneLoader.h"

namespace {

// A scene file defines controllers under assets and components refer to them by key.
// RegisterAnimation must run on the registry before loading, since it supplies the Animator type
// and the controller assets used here.
TEST(AnimationRegistration, SceneFilesNameControllersAndAnimatorsAndBadOnesAreRefused) {
    platform::ComponentRegistry registry;
    platform::RegisterAnimation(registry);
    platform::SceneLoader loader(registry);
    const std::string scene = R"({
      "assets": {"animationControllers": {"ui": %UI%}},
      "objects": [{"id": "menu", "components": [
        {"type": "Animator", "controller": "ui", "speed": 2}]}]
    })";
    auto withUi = [&](const std::string& ui) {
        // Works on a copy, so the template keeps its %UI% mark for the second call; 4 is the
        // length of that mark.
        std::string s = scene;
        return s.replace(s.find("%UI%"), 4, ui);
    };

    platform::Scene good;
    platform::Faults faults;
    // ASSERT, because the lookups below need the loaded object.
    ASSERT_TRUE(loader.LoadText(withUi(kUiController), "level.json", good, {}, faults))
        << faults.Format();
    auto* animator = good.FindById("menu")->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->TypeName(), "Animator");
    EXPECT_EQ(animator->speed, 2.0f);
    animator->SetTrigger("Appear");
    // Reaching Shown's 0.75 shows that the controller was really attached, not just accepted by
    // the loader.
    EXPECT_FLOAT_EQ(animator->CurrentStateLength(), 0.75f);

    platform::Scene bad;
    platform::Faults badFaults;
    EXPECT_FALSE(loader.LoadText(withUi(R"({"states": []})"), "level.json", bad, {}, badFaults));
    // The parser's own path for the empty states list is joined to the asset's place in the scene
    // file, so the message leads to the right controller.
    EXPECT_NE(badFaults.Format().find("/assets/animationControllers/ui/states"), std::string::npos)
        << badFaults.Format();
    // A refused scene file must leave the target scene empty, although its menu object is well
    // formed apart from the controller it names.
    EXPECT_TRUE(bad.RootObjects().empty());
}

}  // namespace
