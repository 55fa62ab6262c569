#pragma once
// An animation controller asset: named parameters, states with lengths and property tracks,
// timed animation events, and transitions evaluated in their listed order. Controllers are
// shared read-only data; each Animator keeps its own parameter values and current state.
//
// Scene-file form (section "animationControllers"):
//   {"parameters":  [{"name": "Move", "type": "bool", "default": false},
//                    {"name": "Speed", "type": "float", "default": 1},
//                    {"name": "Appear", "type": "trigger"}],
//    "defaultState": "Idle",                       // the first state when left out
//    "states": [{"name": "Walk", "length": 0.6, "loop": true, "speedParameter": "Speed",
//                "tracks": [{"path": "Body", "property": "localPosition",
//                            "keys": [{"time": 0, "value": [0, 0, 0]}, ...]}],
//                "events": [{"time": 0.3, "component": "DustPuffs", "operation": "Step"}]}],
//    "transitions": [{"from": "Idle" | "any", "to": "Walk",
//                     "conditions": [{"parameter": "Appear"},              // trigger set
//                                    {"parameter": "Move", "equals": true},
//                                    {"parameter": "Speed", "greater": 0.1},
//                                    {"parameter": "Speed", "less": 2}],
//                     "exitTime": 0.9}]}                  // fraction of the state's length
// Track properties: "localPosition", "localRotation" (Euler degrees), "localScale" (3 numbers),
// "colour" (3 or 4 numbers), and for screen widgets "anchoredPosition" (2 numbers) and "alpha"
// (1 number). An event's optional "path" names a child holding the component.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Math.h"

namespace platform {

class Faults;

enum class AnimatorParameterKind { Trigger, Bool, Float };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterKind kind = AnimatorParameterKind::Float;
    float defaultValue = 0.0f;  // bools: 0 or 1; triggers start unset
};

enum class AnimatedProperty { LocalPosition, LocalRotation, LocalScale, Colour, AnchoredPosition, Alpha };

struct AnimationKeyframe {
    float time = 0.0f;    // seconds from the state's start
    Vec4 value{0.0f};     // xyz for position, Euler degrees and scale; rgba for colour; xy for an
                          // anchored position; x for alpha
};

// Keyframes sorted by time, interpolated linearly; before the first key the first value holds,
// after the last the last value.
struct AnimationTrack {
    std::string path;     // child path below the animator's object ("" = the object itself)
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    std::vector<AnimationKeyframe> keys;  // at least one

    Vec4 Sample(float time) const;
};

// Calls operation `operation` of the component registered as `component` on the object at
// `path`, once each time the state's playback passes `time`.
struct AnimationEvent {
    float time = 0.0f;    // seconds, within [0, length]
    std::string path;
    std::string component;
    std::string operation;
};

struct AnimatorState {
    std::string name;
    float length = 1.0f;  // seconds, > 0
    bool loop = false;
    int speedParameter = -1;  // index of a float parameter scaling playback, or -1
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  // sorted by time, file order among equal times
};

enum class ConditionMode { TriggerSet, BoolEquals, FloatGreater, FloatLess };

struct AnimatorCondition {
    int parameter = -1;
    ConditionMode mode = ConditionMode::TriggerSet;
    float threshold = 0.0f;  // FloatGreater / FloatLess
    bool boolValue = true;   // BoolEquals
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;  // state index, or kAnyState
    int to = 0;
    std::vector<AnimatorCondition> conditions;  // all must hold
    std::optional<float> exitTime;  // fraction of the source state's length that must have played
};

class AnimatorController {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;  // at least one
    int defaultState = 0;
    std::vector<AnimatorTransition> transitions;  // evaluated in this order

    int FindParameter(std::string_view name) const;  // index or -1
    int FindState(std::string_view name) const;      // index or -1
};

// Parses one controller of the "animationControllers" section. Every fault is added to
// `faults` with its JSON path below `jsonPath`; the result is null when there was any.
std::shared_ptr<AnimatorController> ParseAnimatorController(const nlohmann::json& value,
                                                            const std::string& jsonPath,
                                                            Faults& faults);

}  // namespace platform
