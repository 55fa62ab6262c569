/*
 * Checks how ParseAnimatorController turns controller JSON into an AnimatorController. One valid
 * document is read back field by field: names must have become indices, and keys and events must
 * be in time order. The invalid documents must give a null result plus entries in Faults, each
 * with the JSON path of the bad value below the base path passed in. Malformed JSON never gets
 * that far, since json::parse throws first.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/animation/AnimatorController.h"
#include "platform/data/Faults.h"

namespace {

using nlohmann::json;

// The order here is deliberate: Idle is the second state, Speed the second parameter, and both the
// keys and the events of Walk are listed latest first. Sorting the list by hand or moving entries
// would leave the index and ordering checks below proving nothing.
constexpr const char* kGood = R"({
  "parameters": [{"name": "Move", "type": "bool"},
                 {"name": "Speed", "type": "float", "default": 1.5},
                 {"name": "Appear", "type": "trigger"}],
  "defaultState": "Idle",
  "states": [
    {"name": "Walk", "length": 0.6, "loop": true, "speedParameter": "Speed",
     "tracks": [{"path": "Body", "property": "localPosition",
                 "keys": [{"time": 0.6, "value": [0, 0, 0]}, {"time": 0, "value": [0, 0.1, 0]}]},
                {"property": "colour", "keys": [{"time": 0, "value": [1, 0, 0]}]}],
     "events": [{"time": 0.5, "component": "DustPuffs", "operation": "Step"},
                {"time": 0.2, "component": "DustPuffs", "operation": "Step"}]},
    {"name": "Idle"}],
  "transitions": [
    {"from": "any", "to": "Walk", "conditions": [{"parameter": "Move", "equals": true},
                                                 {"parameter": "Speed", "greater": 0.1}]},
    {"from": "Walk", "to": "Idle", "exitTime": 0.5,
     "conditions": [{"parameter": "Appear"}, {"parameter": "Speed", "less": 3}]}]
})";

TEST(AnimatorControllerParsing, ReadsParametersStatesTracksEventsAndTransitions) {
    platform::Faults faults;
    auto c = platform::ParseAnimatorController(json::parse(kGood), "/assets/a/p", faults);
    // Stops the test on a null result, because everything after it dereferences c; the message
    // lists the faults that caused it.
    ASSERT_TRUE(c) << faults.Format();
    EXPECT_TRUE(faults.Empty());
    ASSERT_EQ(c->parameters.size(), 3u);
    EXPECT_EQ(c->parameters[1].defaultValue, 1.5f);
    EXPECT_EQ(c->parameters[2].kind, platform::AnimatorParameterKind::Trigger);
    // The state name is resolved to its position in the list: Idle comes second, so 1.
    EXPECT_EQ(c->defaultState, 1);
    const auto& walk = c->states[0];
    EXPECT_TRUE(walk.loop);
    // Also an index, this time into parameters, where Speed follows Move.
    EXPECT_EQ(walk.speedParameter, 1);
    EXPECT_FLOAT_EQ(c->states[1].length, 1.0f);  // the default length
    // Keys and events come sorted by time; a 3-number colour gets alpha 1.
    EXPECT_EQ(walk.tracks[0].keys[0].time, 0.0f);
    // Linear interpolation: y runs from 0.1 at time 0 to 0 at 0.6, so halfway, at 0.3, it is 0.05.
    EXPECT_NEAR(walk.tracks[0].Sample(0.3f).y, 0.05f, 1e-6f);
    EXPECT_EQ(walk.tracks[1].keys[0].value, platform::Vec4(1, 0, 0, 1));
    EXPECT_EQ(walk.events[0].time, 0.2f);
    ASSERT_EQ(c->transitions.size(), 2u);
    // The word any becomes a marker value instead of an index into states.
    EXPECT_EQ(c->transitions[0].from, platform::AnimatorTransition::kAnyState);
    EXPECT_EQ(c->transitions[0].conditions[1].mode, platform::ConditionMode::FloatGreater);
    EXPECT_EQ(c->transitions[1].exitTime, 0.5f);
    // A trigger condition carries no equals, greater or less; the parameter's type alone decides
    // its mode.
    EXPECT_EQ(c->transitions[1].conditions[0].mode, platform::ConditionMode::TriggerSet);
}

TEST(AnimatorControllerParsing, ReportsEachFaultWithItsPath) {
    // One invalid document and where its fault must be reported. Each text breaks a single rule,
    // so the first fault is the one under test.
    struct Case {
        const char* name;
        const char* text;
        const char* path;  // expected JSON path of the (first) fault
    };
    // The paths start with /c, the base path given to the parser, and array elements appear by
    // their zero-based index: the second state named A is reported at /c/states/1/name, not at the
    // first one.
    const Case cases[] = {
        {"not an object", R"([1])", "/c"},
        {"no states", R"({"states": []})", "/c/states"},
        {"unknown key", R"({"states": [{"name": "A", "lenght": 1}]})", "/c/states/0/lenght"},
        {"length not positive", R"({"states": [{"name": "A", "length": 0}]})",
         "/c/states/0/length"},
        {"duplicate state", R"({"states": [{"name": "A"}, {"name": "A"}]})", "/c/states/1/name"},
        {"unknown parameter type", R"({"parameters": [{"name": "P", "type": "int"}],
          "states": [{"name": "A"}]})", "/c/parameters/0/type"},
        {"speed parameter not a float", R"({"parameters": [{"name": "P", "type": "bool"}],
          "states": [{"name": "A", "speedParameter": "P"}]})", "/c/states/0/speedParameter"},
        {"unknown property", R"({"states": [{"name": "A", "tracks": [{"property": "size",
          "keys": [{"time": 0, "value": [1, 1, 1]}]}]}]})", "/c/states/0/tracks/0/property"},
        {"short key value", R"({"states": [{"name": "A", "tracks": [{"property": "localScale",
          "keys": [{"time": 0, "value": [1, 1]}]}]}]})", "/c/states/0/tracks/0/keys/0/value"},
        {"event past the length", R"({"states": [{"name": "A", "length": 1, "events":
          [{"time": 2, "component": "C", "operation": "O"}]}]})", "/c/states/0/events/0/time"},
        {"event without operation", R"({"states": [{"name": "A", "events":
          [{"time": 0, "component": "C"}]}]})", "/c/states/0/events/0/operation"},
        {"unknown default state", R"({"states": [{"name": "A"}], "defaultState": "B"})",
         "/c/defaultState"},
        {"unknown target state", R"({"states": [{"name": "A"}],
          "transitions": [{"from": "any", "to": "B"}]})", "/c/transitions/0/to"},
        {"unknown condition parameter", R"({"states": [{"name": "A"}, {"name": "B"}],
          "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "X"}]}]})",
         "/c/transitions/0/conditions/0/parameter"},
        {"bool condition without equals", R"({"parameters": [{"name": "M", "type": "bool"}],
          "states": [{"name": "A"}, {"name": "B"}],
          "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "M"}]}]})",
         "/c/transitions/0/conditions/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Faults faults;
        auto parsed = platform::ParseAnimatorController(json::parse(c.text), "/c", faults);
        // A single fault is enough to withhold the whole controller; no partly filled one is
        // returned.
        EXPECT_EQ(parsed, nullptr);
        // Guards the faults[0] access below. An ASSERT leaves the test function, so a failure here
        // also skips the remaining cases.
        ASSERT_FALSE(faults.Empty());
        EXPECT_EQ(faults[0].path, c.path) << faults.Format();
    }
}

TEST(AnimatorControllerParsing, CollectsEveryFaultOfOneControllerInOneRun) {
    platform::Faults faults;
    auto parsed = platform::ParseAnimatorController(json::parse(R"({
      "parameters": [{"name": "P", "type": "colour"}],
      "states": [{"name": "A", "length": -1}, {"name": "any"}],
      "transitions": [{"from": "Nowhere", "to": "A"}]
    })"), "/c", faults);
    EXPECT_EQ(parsed, nullptr);
    // The four are the parameter type colour, the length -1, the state named any, which is
    // reserved for transitions, and the unknown source state Nowhere. The parser must carry on
    // after each one for the count to reach 4.
    EXPECT_EQ(faults.Count(), 4u) << faults.Format();
}

}  // namespace
