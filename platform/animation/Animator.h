#pragma once
// Plays an AnimatorController on its scene object: keeps the parameter values and the current
// state of layer 0, advances the state by the frame time x `speed` (x the state's speed
// parameter) in OnFrame, applies the state's property tracks and fires its animation events.
//
// Transitions are tried in the controller's order; the first whose conditions all hold (and
// whose exit time has been reached) switches the state and consumes its triggers. SetTrigger
// tries them at once, so CurrentStateLength() read right after firing is already the new
// state's. OnFrame tries them after advancing. An "any"-state transition never re-enters the
// state that is current. A trigger stays set until a transition consumes it or ResetTrigger.
// Unknown parameter names are ignored (getters return false / 0).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Ref.h"

namespace platform {

class ComponentRegistry;

// Implemented by components whose operations animation events call. Events reach only enabled
// components on an active object; returns false when the component has no such operation.
class AnimationEventTarget {
public:
    virtual ~AnimationEventTarget() = default;
    virtual bool OnAnimationEvent(std::string_view operation) = 0;
};

// Implemented by components that show an animated colour (a colour track of their object).
class AnimatedColourTarget {
public:
    virtual ~AnimatedColourTarget() = default;
    virtual void OnAnimatedColour(const Vec4& colour) = 0;
};

// Implemented by screen widgets that an animation slides or fades: "anchoredPosition" tracks
// call the first, "alpha" tracks the second, on every such component of the track's object.
class AnimatedWidgetTarget {
public:
    virtual ~AnimatedWidgetTarget() = default;
    virtual void OnAnimatedAnchoredPosition(const Vec2& /*position*/) {}
    virtual void OnAnimatedAlpha(float /*alpha*/) {}
};

class Animator : public Component {
public:
    AssetRef<AnimatorController> controller;
    float speed = 1.0f;  // playback rate, >= 0

    void DeclareFields(FieldVisitor& v) override;
    void OnStart() override;
    void OnFrame() override;

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    bool IsTriggerSet(std::string_view name) const;

    // Length in seconds of the current state (0 without a controller or for another layer).
    float CurrentStateLength(int layer = 0) const;
    std::string CurrentStateName() const;  // "" without a controller
    float CurrentStateTime() const;        // seconds played since the state was entered
    // Switches to the named state at its start, as a transition would; false if unknown.
    bool Play(std::string_view stateName);

    // Value of the colour track last applied to the object at `path`, if any.
    const Vec4* AnimatedColour(std::string_view path = "") const;

private:
    struct AppliedColour {
        std::string path;
        Vec4 value;
    };

    // (Re)builds parameters and state when the controller changed; false without one. Const
    // because the getters may be the first calls on a fresh animator.
    bool EnsureReady() const;
    int ParameterIndex(std::string_view name, AnimatorParameterKind kind) const;
    bool TryTransitions();
    void EnterState(int state) const;
    void Advance(float seconds);
    // Fires the events in [from, to] (or (from, to]); false once a handler changed the state.
    bool FireEvents(const AnimatorState& state, float from, float to, bool includeFrom,
                    std::uint64_t serial);
    void CallEvent(const AnimationEvent& e);
    Transform* ResolvePath(std::string_view path) const;
    bool ConditionHolds(const AnimatorCondition& c) const;
    void ApplyTracks();

    mutable const AnimatorController* _readyFor = nullptr;
    mutable std::vector<float> _values;  // per parameter; triggers and bools as 0 / 1
    mutable int _state = 0;
    mutable float _time = 0.0f;       // seconds played since entering the state
    mutable float _localTime = 0.0f;  // position within the state, [0, length]
    mutable bool _eventsAtStartPending = true;  // events at the state's time 0 not yet fired
    mutable std::uint64_t _stateSerial = 0;     // bumped on every state entry
    mutable std::vector<Ref<Transform>> _trackTargets;  // per track of the current state
    std::vector<AppliedColour> _colours;
    std::vector<const void*> _reportedEvents;  // faulty events already reported
};

// Registers the "animationControllers" asset kind and the "Animator" component.
void RegisterAnimation(ComponentRegistry& registry);

}  // namespace platform
