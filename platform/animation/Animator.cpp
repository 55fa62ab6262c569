/*
 * Each frame moves the current state's clock forward, calls the animation events passed on the
 * way, tries one transition and then writes the sampled tracks to the objects they name. Calls
 * that read or change parameters or state go through EnsureReady first, so they work before the
 * start hook has run. State changes go through EnterState, whose serial number lets Advance and
 * FireEvents notice that an event handler has switched the state under them. Values, states and
 * track targets are held by index into the controller, so they fit only the controller in
 * _readyFor.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Clock.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace platform {

namespace {

// A frame longer than this many loops of a looping state fires the events of these loops only
// and skips the rest, so a stalled frame cannot call event handlers without bound.
constexpr int kMaxLoopsPerFrame = 64;

}  // namespace

void Animator::DeclareFields(FieldVisitor& v) {
    v("controller", controller);
    v("speed", speed);
}

// The controller's address decides whether the cached data still fits. A different controller
// resets every parameter and enters its starting state, while an empty or missing one leaves the
// old data in place but unused.
bool Animator::EnsureReady() const {
    const AnimatorController* c = controller.Get();
    if (!c || c->states.empty()) return false;
    if (c == _readyFor) return true;
    // Must be set before EnterState, which looks up the new state's tracks through _readyFor.
    _readyFor = c;
    _values.assign(c->parameters.size(), 0.0f);
    // Triggers stay at the 0 assigned above, so none can be set from the start.
    for (std::size_t i = 0; i < c->parameters.size(); ++i)
        if (c->parameters[i].kind != AnimatorParameterKind::Trigger)
            _values[i] = c->parameters[i].defaultValue;
    // A default state outside the list falls back to the first state, which exists because an
    // empty list was refused above.
    const int start = c->defaultState >= 0 && c->defaultState < static_cast<int>(c->states.size())
                          ? c->defaultState
                          : 0;
    EnterState(start);
    return true;
}

// The target list is sized to the new state's tracks and left empty; ApplyTracks fills it and
// indexes it by track number, so the two must change together.
void Animator::EnterState(int state) const {
    _state = state;
    _time = 0.0f;
    _localTime = 0.0f;
    _eventsAtStartPending = true;
    ++_stateSerial;
    _trackTargets.assign(_readyFor->states[static_cast<std::size_t>(state)].tracks.size(),
                         Ref<Transform>());
}

// A parameter of another kind counts as unknown, so SetBool on a float parameter changes nothing.
int Animator::ParameterIndex(std::string_view name, AnimatorParameterKind kind) const {
    if (!EnsureReady()) return -1;
    const int i = _readyFor->FindParameter(name);
    if (i < 0 || _readyFor->parameters[static_cast<std::size_t>(i)].kind != kind) return -1;
    return i;
}

void Animator::SetTrigger(std::string_view name) {
    const int i = ParameterIndex(name, AnimatorParameterKind::Trigger);
    if (i < 0) return;
    _values[static_cast<std::size_t>(i)] = 1.0f;
    TryTransitions();
}

void Animator::ResetTrigger(std::string_view name) {
    const int i = ParameterIndex(name, AnimatorParameterKind::Trigger);
    if (i >= 0) _values[static_cast<std::size_t>(i)] = 0.0f;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const int i = ParameterIndex(name, AnimatorParameterKind::Trigger);
    return i >= 0 && _values[static_cast<std::size_t>(i)] != 0.0f;
}

void Animator::SetBool(std::string_view name, bool value) {
    const int i = ParameterIndex(name, AnimatorParameterKind::Bool);
    if (i >= 0) _values[static_cast<std::size_t>(i)] = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(std::string_view name) const {
    const int i = ParameterIndex(name, AnimatorParameterKind::Bool);
    return i >= 0 && _values[static_cast<std::size_t>(i)] != 0.0f;
}

void Animator::SetFloat(std::string_view name, float value) {
    const int i = ParameterIndex(name, AnimatorParameterKind::Float);
    if (i >= 0) _values[static_cast<std::size_t>(i)] = value;
}

float Animator::GetFloat(std::string_view name) const {
    const int i = ParameterIndex(name, AnimatorParameterKind::Float);
    return i >= 0 ? _values[static_cast<std::size_t>(i)] : 0.0f;
}

float Animator::CurrentStateLength(int layer) const {
    if (layer != 0 || !EnsureReady()) return 0.0f;
    return _readyFor->states[static_cast<std::size_t>(_state)].length;
}

std::string Animator::CurrentStateName() const {
    if (!EnsureReady()) return {};
    return _readyFor->states[static_cast<std::size_t>(_state)].name;
}

// This time is not wrapped or clamped: after 2.5 seconds of a looping state of length 1 it returns
// 2.5.
float Animator::CurrentStateTime() const {
    return EnsureReady() ? _time : 0.0f;
}

bool Animator::Play(std::string_view stateName) {
    if (!EnsureReady()) return false;
    const int s = _readyFor->FindState(stateName);
    if (s < 0) return false;
    EnterState(s);
    return true;
}

// The result points into _colours, where a colour for a new path may move the entries, so read it
// at once and do not keep it.
const Vec4* Animator::AnimatedColour(std::string_view path) const {
    for (const auto& c : _colours)
        if (c.path == path) return &c.value;
    return nullptr;
}

// Both float comparisons are strict: with a threshold of 0.5, a value of exactly 0.5 meets
// neither. An index outside the parameters makes the condition fail.
bool Animator::ConditionHolds(const AnimatorCondition& c) const {
    if (c.parameter < 0 || c.parameter >= static_cast<int>(_values.size())) return false;
    const float v = _values[static_cast<std::size_t>(c.parameter)];
    switch (c.mode) {
        case ConditionMode::TriggerSet: return v != 0.0f;
        case ConditionMode::BoolEquals: return (v != 0.0f) == c.boolValue;
        case ConditionMode::FloatGreater: return v > c.threshold;
        case ConditionMode::FloatLess: return v < c.threshold;
    }
    return false;
}

// Takes at most one transition per call, so a chain of states advances one link at a time. A
// transition without conditions or exit time is taken as soon as it is reached in the list.
bool Animator::TryTransitions() {
    if (!EnsureReady()) return false;
    const AnimatorState& current = _readyFor->states[static_cast<std::size_t>(_state)];
    for (const AnimatorTransition& t : _readyFor->transitions) {
        if (t.from == AnimatorTransition::kAnyState) {
            // Without this, an any-state transition whose conditions stay true would restart its
            // own target on every try. A transition that names the current state as its source may
            // still restart it.
            if (t.to == _state) continue;
        } else if (t.from != _state) {
            continue;
        }
        // The exit time is a multiple of the state's length: 0.5 in a state of length 2 waits for
        // 1 second. As _time keeps growing over loops, 1.5 means one and a half passes.
        if (t.exitTime && _time < *t.exitTime * current.length) continue;
        bool holds = true;
        for (const AnimatorCondition& c : t.conditions) holds = holds && ConditionHolds(c);
        if (!holds) continue;
        // Triggers are cleared only once all conditions have held, so a transition that fails on
        // another condition leaves them set for a later one.
        for (const AnimatorCondition& c : t.conditions)
            if (c.mode == ConditionMode::TriggerSet)
                _values[static_cast<std::size_t>(c.parameter)] = 0.0f;
        if (t.to < 0 || t.to >= static_cast<int>(_readyFor->states.size())) return false;
        EnterState(t.to);
        return true;
    }
    return false;
}

// Poses the objects before the first frame. Events at time 0 are not fired here but by the first
// Advance.
void Animator::OnStart() {
    if (EnsureReady()) ApplyTracks();
}

void Animator::OnFrame() {
    if (!EnsureReady()) return;
    Advance(Time().FrameDeltaTime());
    // Coming after Advance, this sees the frame's new time for exit times; coming before
    // ApplyTracks, it lets a newly entered state show in the same frame.
    TryTransitions();
    ApplyTracks();
}

void Animator::Advance(float seconds) {
    const AnimatorState& state = _readyFor->states[static_cast<std::size_t>(_state)];
    float rate = speed;
    if (state.speedParameter >= 0 && state.speedParameter < static_cast<int>(_values.size()))
        rate *= _values[static_cast<std::size_t>(state.speedParameter)];
    float step = seconds * rate;
    if (!std::isfinite(step) || step < 0.0f) step = 0.0f;  // bad speed data stops playback
    // Kept to compare after each handler call, as a handler may set a trigger or call Play.
    const std::uint64_t serial = _stateSerial;
    _time += step;

    if (!state.loop) {
        const float to = std::min(_localTime + step, state.length);
        const bool includeFrom = _eventsAtStartPending;
        // Cleared before any event fires: a handler that enters a new state sets the flag again,
        // and clearing it afterwards would lose that state's events at time 0.
        _eventsAtStartPending = false;
        const float from = _localTime;
        // Stored before the events fire for the same reason, so a handler's state change is not
        // overwritten. At the end of the state, from and to are equal and nothing fires again.
        _localTime = to;
        FireEvents(state, from, to, includeFrom, serial);
        return;
    }

    float remaining = step;
    bool includeFrom = _eventsAtStartPending;
    _eventsAtStartPending = false;
    for (int loops = 0;; ++loops) {
        if (loops == kMaxLoopsPerFrame) {
            // Only the position is kept for the skipped loops. With length 0.5 and a step of 40.2
            // from 0, 64 passes use up 32 seconds and the other 8.2 leave the position at 0.2.
            _localTime = std::fmod(_localTime + remaining, state.length);
            return;
        }
        const float from = _localTime;
        const float end = from + remaining;
        if (end < state.length) {
            _localTime = end;
            FireEvents(state, from, end, includeFrom, serial);
            return;
        }
        // The pass reaches the end of the loop: its remaining events fire, then those at the
        // start of the next pass.
        remaining = end - state.length;
        // With length 1, position 0.8 and step 0.5, this pass fires events after 0.8 up to 1.0,
        // and the next one those from 0 to 0.3, both ends included.
        _localTime = 0.0f;
        if (!FireEvents(state, from, state.length, includeFrom, serial)) return;
        includeFrom = true;
        if (remaining <= 0.0f) {
            // The step ended exactly on the loop point. Events at time 0 fire now, since the next
            // frame starts from 0 without including it.
            FireEvents(state, 0.0f, 0.0f, true, serial);
            return;
        }
    }
}

bool Animator::FireEvents(const AnimatorState& state, float from, float to, bool includeFrom,
                          std::uint64_t serial) {
    for (const AnimationEvent& e : state.events) {
        // Stopping here relies on the events being sorted by time, which the parser does.
        if (e.time > to) break;
        if (e.time < from || (e.time == from && !includeFrom)) continue;
        CallEvent(e);
        // A handler may have changed the state (a trigger) or stopped this object: the old
        // state's remaining events no longer apply.
        if (_stateSerial != serial || !Object().ActiveInHierarchy()) return false;
    }
    return true;
}

void Animator::CallEvent(const AnimationEvent& e) {
    bool handled = false;
    if (Transform* target = ResolvePath(e.path)) {
        for (const auto& c : target->Object().Components()) {
            // Disabled components and those of another type are passed over. The first match that
            // takes events gets the call, and no further component is tried even if it refuses the
            // operation.
            if (!c->IsActiveAndEnabled() || c->TypeName() != e.component) continue;
            if (auto* handler = dynamic_cast<AnimationEventTarget*>(c.get())) {
                handled = handler->OnAnimationEvent(e.operation);
                break;
            }
        }
    }
    if (handled) return;
    // Reported once per animator and event: a data fault, not worth a line every loop.
    const void* key = &e;
    if (std::find(_reportedEvents.begin(), _reportedEvents.end(), key) != _reportedEvents.end())
        return;
    _reportedEvents.push_back(key);
    std::fprintf(stderr,
                 "animation: controller \"%s\" on \"%s\": event \"%s.%s\" at path \"%s\" reached "
                 "no enabled component with that operation\n",
                 controller.Name().c_str(), Object().Name().c_str(), e.component.c_str(),
                 e.operation.c_str(), e.path.c_str());
}

// Walks down one child name per segment and takes the first child with that name. An empty path
// gives the animator's own object, and empty segments are skipped, so "a//b" equals "a/b".
Transform* Animator::ResolvePath(std::string_view path) const {
    Transform* t = &GetTransform();
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (name.empty()) continue;
        Transform* next = nullptr;
        for (Transform* child : t->Children())
            if (child->Object().Name() == name) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        t = next;
    }
    return t;
}

// Writes only what the current state's tracks name. A property that only the previous state
// animated keeps its last value.
void Animator::ApplyTracks() {
    const AnimatorState& state = _readyFor->states[static_cast<std::size_t>(_state)];
    if (state.tracks.empty()) return;
    const float time = std::min(_localTime, state.length);
    for (std::size_t i = 0; i < state.tracks.size(); ++i) {
        const AnimationTrack& track = state.tracks[i];
        Ref<Transform>& target = _trackTargets[i];
        if (!target) {
            // Resolved on first use and again while missing, so children made later are found.
            target = ResolvePath(track.path);
            if (!target) continue;
        }
        const Vec4 v = track.Sample(time);
        switch (track.property) {
            case AnimatedProperty::LocalPosition: target->SetLocalPosition(Vec3(v)); break;
            case AnimatedProperty::LocalRotation:
                // The keys are angles and are blended as such before conversion, so keys of 350
                // and 10 pass through 180.
                target->SetLocalRotation(EulerToRotation(Vec3(v)));
                break;
            case AnimatedProperty::LocalScale: target->SetLocalScale(Vec3(v)); break;
            case AnimatedProperty::Colour: {
                auto it = std::find_if(_colours.begin(), _colours.end(),
                                       [&](const AppliedColour& c) { return c.path == track.path; });
                // One entry per path is kept for AnimatedColour, even when no component on the
                // object takes colours.
                if (it == _colours.end()) {
                    _colours.push_back({track.path, v});
                } else {
                    it->value = v;
                }
                for (const auto& c : target->Object().Components())
                    if (auto* sink = dynamic_cast<AnimatedColourTarget*>(c.get()))
                        sink->OnAnimatedColour(v);
                break;
            }
            case AnimatedProperty::AnchoredPosition:
                for (const auto& c : target->Object().Components())
                    if (auto* sink = dynamic_cast<AnimatedWidgetTarget*>(c.get()))
                        sink->OnAnimatedAnchoredPosition(Vec2(v));
                break;
            case AnimatedProperty::Alpha:
                for (const auto& c : target->Object().Components())
                    if (auto* sink = dynamic_cast<AnimatedWidgetTarget*>(c.get()))
                        sink->OnAnimatedAlpha(v.x);
                break;
        }
    }
}

}  // namespace platform
