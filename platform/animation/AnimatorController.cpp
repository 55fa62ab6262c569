/*
 * Turns the JSON description of an animator controller into the indexed form that playback uses,
 * and holds the lookups and track sampling used on it afterwards. Parsing goes parameters, states,
 * default state, transitions, because each later part turns names into indices of the earlier
 * ones. A Reader shared by the parse functions checks types and ranges and records faults. Parsing
 * continues after a fault so that one load reports as many as possible, but a single fault makes
 * the whole result null. The sorting of keys and events done here is what sampling and event
 * firing rely on.
 */
#include "platform/animation/AnimatorController.h"

#include <algorithm>
#include <initializer_list>

#include <nlohmann/json.hpp>

#include "platform/data/Faults.h"

namespace platform {

// Needs keys in ascending time order. Before the first key and after the last the value is held,
// so a track never extrapolates.
Vec4 AnimationTrack::Sample(float time) const {
    if (keys.empty()) return Vec4(0.0f);
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key later than the time. The two checks above guarantee that it is neither
    // the first key nor past the end, so the key before it exists.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const AnimationKeyframe& k) { return t < k.time; });
    auto prev = next - 1;
    const float span = next->time - prev->time;
    // With keys of value 10 at time 0 and 20 at time 2, time 0.5 gives a fraction of 0.25 and a
    // value of 12.5. Of two inner keys at the same time, the later one applies from that moment
    // on, which makes a jump.
    const float f = span > 0.0f ? (time - prev->time) / span : 1.0f;
    return Lerp(prev->value, next->value, f);
}

// Returns the position in the list, which conditions and speed parameters store. The list must
// therefore not be reordered once parsing has used it.
int AnimatorController::FindParameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

namespace {

using nlohmann::json;

// Reserved as a source in transitions; ParseStates refuses it as a state name so that "from" has
// one meaning.
constexpr const char* kAnyStateName = "any";

// Collects the faults of one controller; every message names the JSON path of the value.
class Reader {
public:
    explicit Reader(Faults& faults) : _faults(faults) {}

    // Covers only the faults recorded through this reader, so faults already in the shared list
    // from elsewhere do not count against this controller.
    bool Failed() const { return _failed; }

    // A null value means that the key is absent and is reported as "(missing)"; otherwise the
    // message quotes the JSON as it was found.
    void Fault(const std::string& path, const std::string& field, const json* value,
               const std::string& expected) {
        _failed = true;
        AddFault(_faults, path, field, value ? value->dump() : std::string("(missing)"), expected);
    }

    // Reports keys of `object` outside `allowed`.
    void OnlyKeys(const json& object, const std::string& path,
                  std::initializer_list<const char*> allowed) {
        for (auto it = object.begin(); it != object.end(); ++it) {
            const bool known = std::any_of(allowed.begin(), allowed.end(),
                                           [&](const char* k) { return it.key() == k; });
            // A misspelt optional key would otherwise go unnoticed and leave its default in force.
            if (!known) Fault(path + "/" + it.key(), it.key(), &it.value(), "no such key here");
        }
    }

    // Gives null for an absent key. A key present with a JSON null is still returned, so the type
    // checks report it as a wrong value and not as missing. The pointer refers into the parsed
    // document.
    const json* Member(const json& object, const char* key) {
        auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    }

    // Returns true only if it has written the result. An absent optional number returns false
    // without a fault and leaves the caller's default alone, so the result alone does not tell
    // absence from a bad value.
    bool Number(const json& object, const std::string& path, const char* key, float& out,
                bool required, float min, bool minExclusive) {
        const json* v = Member(object, key);
        if (!v) {
            if (required) Fault(path + "/" + key, key, nullptr, "a number");
            return false;
        }
        if (!v->is_number()) {
            Fault(path + "/" + key, key, v, "a number");
            return false;
        }
        // The limit is checked on the converted float: a length of 1e-60 becomes 0 here and is
        // refused by an exclusive minimum of 0.
        const float f = v->get<float>();
        // The comparisons are negated so that a NaN, for which every comparison is false, would
        // count as out of range too.
        if (minExclusive ? !(f > min) : !(f >= min)) {
            Fault(path + "/" + key, key, v,
                  std::string("a number ") + (minExclusive ? "> " : ">= ") + FormatNumber(min));
            return false;
        }
        out = f;
        return true;
    }

    // Leaves the result untouched on failure. An optional path that is left out thus stays empty,
    // which playback resolves to the animator's own object.
    bool String(const json& object, const std::string& path, const char* key, std::string& out,
                bool required) {
        const json* v = Member(object, key);
        if (!v) {
            if (required) Fault(path + "/" + key, key, nullptr, "a string");
            return false;
        }
        if (!v->is_string()) {
            Fault(path + "/" + key, key, v, "a string");
            return false;
        }
        out = v->get<std::string>();
        return true;
    }

    bool Bool(const json& object, const std::string& path, const char* key, bool& out) {
        const json* v = Member(object, key);
        if (!v) return false;
        if (!v->is_boolean()) {
            Fault(path + "/" + key, key, v, "true or false");
            return false;
        }
        out = v->get<bool>();
        return true;
    }

    // Null stands for both an absent key and a wrong type, but only the wrong type is a fault
    // here. Callers that need the array must report its absence themselves.
    const json* Array(const json& object, const std::string& path, const char* key) {
        const json* v = Member(object, key);
        if (v && !v->is_array()) {
            Fault(path + "/" + key, key, v, "an array");
            return nullptr;
        }
        return v;
    }

    bool Object(const json& v, const std::string& path, const std::string& field) {
        if (v.is_object()) return true;
        Fault(path, field, &v, "an object");
        return false;
    }

private:
    static std::string FormatNumber(float f) { return json(f).dump(); }
    Faults& _faults;
    bool _failed = false;
};

// Runs first, since states and conditions look parameters up by name. A refused entry shifts the
// indices of those after it, which does no harm because its fault already discards the whole
// controller.
void ParseParameters(Reader& r, const json& root, const std::string& path,
                     AnimatorController& c) {
    const json* list = r.Array(root, path, "parameters");
    if (!list) return;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& p = (*list)[i];
        const std::string at = path + "/parameters/" + std::to_string(i);
        if (!r.Object(p, at, "parameters")) continue;
        r.OnlyKeys(p, at, {"name", "type", "default"});
        AnimatorParameter param;
        if (!r.String(p, at, "name", param.name, true)) continue;
        // Lookup returns the first match, so a second parameter of the same name could never be
        // reached.
        if (param.name.empty() || c.FindParameter(param.name) >= 0) {
            r.Fault(at + "/name", "name", r.Member(p, "name"), "a unique, non-empty name");
            continue;
        }
        std::string type;
        if (!r.String(p, at, "type", type, true)) continue;
        const json* def = r.Member(p, "default");
        if (type == "trigger") {
            param.kind = AnimatorParameterKind::Trigger;
            // The parameter is still added after this fault, so conditions that name it do not
            // cause further, misleading faults.
            if (def) r.Fault(at + "/default", "default", def, "no default for a trigger");
        } else if (type == "bool") {
            param.kind = AnimatorParameterKind::Bool;
            // Without a default, or with a faulty one, the bool starts as false. It is stored as 0
            // or 1 because all kinds share one float value.
            bool b = false;
            r.Bool(p, at, "default", b);
            param.defaultValue = b ? 1.0f : 0.0f;
        } else if (type == "float") {
            param.kind = AnimatorParameterKind::Float;
            if (def && !def->is_number()) {
                r.Fault(at + "/default", "default", def, "a number");
            } else if (def) {
                param.defaultValue = def->get<float>();
            }
        } else {
            r.Fault(at + "/type", "type", r.Member(p, "type"), "\"trigger\", \"bool\" or \"float\"");
            continue;
        }
        c.parameters.push_back(std::move(param));
    }
}

// Matches the exact spelling, including case, and leaves the result unchanged when nothing
// matches.
bool ParseProperty(const std::string& name, AnimatedProperty& out) {
    struct Named {
        const char* name;
        AnimatedProperty property;
    };
    static constexpr Named kNames[] = {{"localPosition", AnimatedProperty::LocalPosition},
                                       {"localRotation", AnimatedProperty::LocalRotation},
                                       {"localScale", AnimatedProperty::LocalScale},
                                       {"colour", AnimatedProperty::Colour},
                                       {"anchoredPosition", AnimatedProperty::AnchoredPosition},
                                       {"alpha", AnimatedProperty::Alpha}};
    for (const Named& n : kNames)
        if (name == n.name) {
            out = n.property;
            return true;
        }
    return false;
}

// A refused track or key is skipped and the rest still checked, so one bad key does not hide the
// faults of those after it.
void ParseTracks(Reader& r, const json& s, const std::string& path, AnimatorState& state) {
    const json* list = r.Array(s, path, "tracks");
    if (!list) return;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& t = (*list)[i];
        const std::string at = path + "/tracks/" + std::to_string(i);
        if (!r.Object(t, at, "tracks")) continue;
        r.OnlyKeys(t, at, {"path", "property", "keys"});
        AnimationTrack track;
        r.String(t, at, "path", track.path, false);
        std::string property;
        if (!r.String(t, at, "property", property, true)) continue;
        if (!ParseProperty(property, track.property)) {
            r.Fault(at + "/property", "property", r.Member(t, "property"),
                    "\"localPosition\", \"localRotation\", \"localScale\", \"colour\", "
                    "\"anchoredPosition\" or \"alpha\"");
            continue;
        }
        const json* keys = r.Array(t, at, "keys");
        if (!keys || keys->empty()) {
            r.Fault(at + "/keys", "keys", keys, "a non-empty array of keyframes");
            continue;
        }
        const bool colour = track.property == AnimatedProperty::Colour;
        // Position, rotation, scale and colour take 3 numbers, an anchored position 2 and an alpha
        // 1. Colour alone may also have 4.
        std::size_t valueSize = 3;
        if (track.property == AnimatedProperty::AnchoredPosition) valueSize = 2;
        if (track.property == AnimatedProperty::Alpha) valueSize = 1;
        for (std::size_t k = 0; k < keys->size(); ++k) {
            const json& key = (*keys)[k];
            const std::string kat = at + "/keys/" + std::to_string(k);
            if (!r.Object(key, kat, "keys")) continue;
            r.OnlyKeys(key, kat, {"time", "value"});
            AnimationKeyframe frame;
            // Key times are not checked against the state's length, unlike event times. A key at 3
            // in a state of length 2 still shapes the values on the way to 2.
            if (!r.Number(key, kat, "time", frame.time, true, 0.0f, false)) continue;
            const json* v = r.Member(key, "value");
            // The order matters: the size and the elements are looked at only once the value is
            // known to be an array, and the range check further down relies on all elements being
            // numbers.
            const bool sizeOk = v && v->is_array() &&
                                (v->size() == valueSize || (colour && v->size() == 4)) &&
                                std::all_of(v->begin(), v->end(),
                                            [](const json& n) { return n.is_number(); });
            if (!sizeOk) {
                const std::string expected =
                    colour ? "an array of 3 or 4 numbers"
                           : "an array of " + std::to_string(valueSize) +
                                 (valueSize == 1 ? " number" : " numbers");
                r.Fault(kat + "/value", "value", v, expected);
                continue;
            }
            // Colours and fades are fractions, as colour fields of the scene are.
            const bool fraction = colour || track.property == AnimatedProperty::Alpha;
            if (fraction && !std::all_of(v->begin(), v->end(), [](const json& n) {
                    return n.get<double>() >= 0.0 && n.get<double>() <= 1.0;
                })) {
                r.Fault(kat + "/value", "value", v,
                        colour ? "an array of 3 or 4 numbers, each in 0 ... 1"
                               : "an array of 1 number in 0 ... 1");
                continue;
            }
            for (std::size_t c = 0; c < v->size(); ++c)
                frame.value[static_cast<int>(c)] = (*v)[c].get<float>();
            // A colour given as three numbers is fully opaque: [1, 0, 0] is stored with an alpha
            // of 1.
            if (colour && v->size() == 3) frame.value.a = 1.0f;
            track.keys.push_back(frame);
        }
        // Sampling searches by time, so the keys must ascend. The stable sort keeps keys of equal
        // time in file order, which decides the side of a jump each one is on.
        std::stable_sort(track.keys.begin(), track.keys.end(),
                         [](const AnimationKeyframe& a, const AnimationKeyframe& b) {
                             return a.time < b.time;
                         });
        // A track whose keys were all refused is dropped; its faults have already been recorded.
        if (!track.keys.empty()) state.tracks.push_back(std::move(track));
    }
}

// Needs the state's length to be set already, as each event time is checked against it.
void ParseEvents(Reader& r, const json& s, const std::string& path, AnimatorState& state) {
    const json* list = r.Array(s, path, "events");
    if (!list) return;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& e = (*list)[i];
        const std::string at = path + "/events/" + std::to_string(i);
        if (!r.Object(e, at, "events")) continue;
        r.OnlyKeys(e, at, {"time", "path", "component", "operation"});
        AnimationEvent event;
        bool ok = r.Number(e, at, "time", event.time, true, 0.0f, false);
        // An event exactly at the length is allowed and fires when a pass reaches its end. A later
        // one could never be reached.
        if (ok && event.time > state.length) {
            r.Fault(at + "/time", "time", r.Member(e, "time"),
                    "a time within the state's length");
            ok = false;
        }
        r.String(e, at, "path", event.path, false);
        // The read stands before "&& ok" so that it runs even after an earlier failure; the other
        // way round, a bad time would hide a missing component or operation.
        ok = r.String(e, at, "component", event.component, true) && ok;
        ok = r.String(e, at, "operation", event.operation, true) && ok;
        if (ok) state.events.push_back(std::move(event));
    }
    // Playback stops at the first event past the current interval, so the order must ascend.
    // Events at the same time fire in file order.
    std::stable_sort(state.events.begin(), state.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

// Returns -1 both when the key is absent and when it is faulty; playback takes -1 as no scaling by
// a parameter.
int FloatParameter(Reader& r, const AnimatorController& c, const json& object,
                   const std::string& path, const char* key) {
    std::string name;
    if (!r.String(object, path, key, name, false)) return -1;
    const int i = c.FindParameter(name);
    if (i < 0 || c.parameters[static_cast<std::size_t>(i)].kind != AnimatorParameterKind::Float) {
        r.Fault(path + "/" + key, key, r.Member(object, key), "the name of a float parameter");
        return -1;
    }
    return i;
}

void ParseStates(Reader& r, const json& root, const std::string& path, AnimatorController& c) {
    const json* list = r.Array(root, path, "states");
    if (!list || list->empty()) {
        r.Fault(path + "/states", "states", list, "a non-empty array of states");
        return;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& s = (*list)[i];
        const std::string at = path + "/states/" + std::to_string(i);
        if (!r.Object(s, at, "states")) continue;
        r.OnlyKeys(s, at, {"name", "length", "loop", "speedParameter", "tracks", "events"});
        AnimatorState state;
        if (!r.String(s, at, "name", state.name, true)) continue;
        // Only states accepted so far are searched, so of two states with the same name the second
        // one is reported.
        if (state.name.empty() || state.name == kAnyStateName || c.FindState(state.name) >= 0) {
            r.Fault(at + "/name", "name", r.Member(s, "name"),
                    "a unique, non-empty state name other than \"any\"");
            continue;
        }
        // The length may be left out, but a given one must be above 0: a looping state moves on by
        // subtracting its length, and 0 would use up none of the step. It is read before the
        // events, which are checked against it.
        r.Number(s, at, "length", state.length, false, 0.0f, true);
        r.Bool(s, at, "loop", state.loop);
        state.speedParameter = FloatParameter(r, c, s, at, "speedParameter");
        ParseTracks(r, s, at, state);
        ParseEvents(r, s, at, state);
        c.states.push_back(std::move(state));
    }
}

// The parameter's kind decides which comparison keys are allowed. Only a condition that gets past
// its kind's checks is added to the transition.
void ParseCondition(Reader& r, const AnimatorController& c, const json& cond,
                    const std::string& at, AnimatorTransition& t) {
    if (!r.Object(cond, at, "conditions")) return;
    r.OnlyKeys(cond, at, {"parameter", "equals", "greater", "less"});
    std::string name;
    if (!r.String(cond, at, "parameter", name, true)) return;
    const int p = c.FindParameter(name);
    if (p < 0) {
        r.Fault(at + "/parameter", "parameter", r.Member(cond, "parameter"),
                "the name of a parameter of this controller");
        return;
    }
    AnimatorCondition out;
    out.parameter = p;
    const json* equals = r.Member(cond, "equals");
    const json* greater = r.Member(cond, "greater");
    const json* less = r.Member(cond, "less");
    switch (c.parameters[static_cast<std::size_t>(p)].kind) {
        case AnimatorParameterKind::Trigger:
            out.mode = ConditionMode::TriggerSet;
            // A trigger condition has nothing to compare, as being set is the whole test.
            if (equals || greater || less)
                r.Fault(at, "conditions", &cond, "only \"parameter\" for a trigger");
            break;
        case AnimatorParameterKind::Bool:
            out.mode = ConditionMode::BoolEquals;
            // The value must be written out even for true; there is no default to fall back on.
            if (!equals || !equals->is_boolean() || greater || less) {
                r.Fault(at, "conditions", &cond, "\"equals\": true or false for a bool");
                return;
            }
            out.boolValue = equals->get<bool>();
            break;
        case AnimatorParameterKind::Float: {
            const json* bound = greater ? greater : less;
            // Exactly one bound is accepted, so a range needs two conditions on the same
            // parameter: one with "greater" 0.2 and one with "less" 0.8 hold together only between
            // the two.
            if (equals || (greater && less) || !bound || !bound->is_number()) {
                r.Fault(at, "conditions", &cond, "one of \"greater\" or \"less\" with a number");
                return;
            }
            out.mode = greater ? ConditionMode::FloatGreater : ConditionMode::FloatLess;
            out.threshold = bound->get<float>();
            break;
        }
    }
    t.conditions.push_back(out);
}

// Runs after all states are read, so a transition may name states in any order. The list keeps the
// file's order, which is the order in which playback tries the transitions.
void ParseTransitions(Reader& r, const json& root, const std::string& path,
                      AnimatorController& c) {
    const json* list = r.Array(root, path, "transitions");
    if (!list) return;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& tj = (*list)[i];
        const std::string at = path + "/transitions/" + std::to_string(i);
        if (!r.Object(tj, at, "transitions")) continue;
        r.OnlyKeys(tj, at, {"from", "to", "conditions", "exitTime"});
        AnimatorTransition t;
        std::string from;
        std::string to;
        if (r.String(tj, at, "from", from, true)) {
            // The reserved name is handled before the lookup because no state carries it, and
            // FindState would report it as unknown.
            t.from = from == kAnyStateName ? AnimatorTransition::kAnyState : c.FindState(from);
            if (from != kAnyStateName && t.from < 0)
                r.Fault(at + "/from", "from", r.Member(tj, "from"), "a state name or \"any\"");
        }
        if (r.String(tj, at, "to", to, true)) {
            t.to = c.FindState(to);
            if (t.to < 0) r.Fault(at + "/to", "to", r.Member(tj, "to"), "a state name");
        }
        float exit = 0.0f;
        // The exit time is stored only when given. Leaving it out means no waiting, and 0 has the
        // same effect, since the time played is never below 0.
        if (r.Number(tj, at, "exitTime", exit, false, 0.0f, false)) t.exitTime = exit;
        if (const json* conds = r.Array(tj, at, "conditions"))
            for (std::size_t k = 0; k < conds->size(); ++k)
                ParseCondition(r, c, (*conds)[k], at + "/conditions/" + std::to_string(k), t);
        c.transitions.push_back(std::move(t));
    }
}

}  // namespace

// Returns null if anything was at fault, so a caller never gets a partly read controller; the
// reasons are added to the list passed in.
std::shared_ptr<AnimatorController> ParseAnimatorController(const json& value,
                                                            const std::string& jsonPath,
                                                            Faults& faults) {
    Reader r(faults);
    if (!r.Object(value, jsonPath, "animationControllers")) return nullptr;
    r.OnlyKeys(value, jsonPath, {"parameters", "states", "defaultState", "transitions"});
    auto c = std::make_shared<AnimatorController>();
    ParseParameters(r, value, jsonPath, *c);
    ParseStates(r, value, jsonPath, *c);
    std::string def;
    // Leaving the key out keeps the controller's built-in default index, while a name that matches
    // no state is a fault.
    if (r.String(value, jsonPath, "defaultState", def, false)) {
        c->defaultState = c->FindState(def);
        if (c->defaultState < 0)
            r.Fault(jsonPath + "/defaultState", "defaultState", r.Member(value, "defaultState"),
                    "a state name");
    }
    ParseTransitions(r, value, jsonPath, *c);
    // Checked only at the end, after every part has had the chance to record its faults. This is
    // also why the parse functions may leave half-filled entries behind.
    if (r.Failed()) return nullptr;
    return c;
}

}  // namespace platform
