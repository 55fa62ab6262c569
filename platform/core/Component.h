#pragma once
// Base of every behaviour attached to a scene object. The engine calls the hooks in the frame
// order documented on Scene; a component is enabled or disabled on its own, and only an
// enabled component of an object active in the hierarchy receives OnEnable/OnStart/OnFrame/
// OnPhysicsStep/OnAfterFrame/OnTriggerEnter and pointer handlers. OnCreate runs once, when the
// object is first active in the hierarchy (also for a disabled component); OnStart runs once,
// before the component's first physics step or frame. Components are owned by their object.
#include <cstdint>
#include <string>
#include <typeinfo>

#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/Trackable.h"

namespace platform {

class Clock;
class Collider;
class Scene;
class SceneObject;
class Transform;

// A pointer event delivered to widgets. Positions are screen pixels, origin bottom left, y up.
struct PointerEventData {
    Vec2 position{0.0f};
    Vec2 pressPosition{0.0f};
    Vec2 delta{0.0f};
    const void* pressCamera = nullptr;  // the camera the press was seen through (may be null)
};

class Component : public Trackable {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    ~Component() override;

    // Scene-set fields, in declared order. See Fields.h.
    virtual void DeclareFields(FieldVisitor&) {}

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    // The per-step hooks. The scene calls each only on components whose type defines it: the
    // empty base version records, when it first runs, that the type does not, and the scene
    // stops calling it on that type. So an override must not call the base version.
    virtual void OnPhysicsStep();
    virtual void OnFrame();
    virtual void OnAfterFrame();
    // The per-step hooks as bits (engine-internal: the scene's dispatch lists).
    enum Hook : std::uint8_t { kPhysicsStepHook = 1, kFrameHook = 2, kAfterFrameHook = 4 };
    static constexpr std::uint8_t kAllHooks = kPhysicsStepHook | kFrameHook | kAfterFrameHook;
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}

    SceneObject& Object() const { return *_object; }
    // False for a component made on its own, outside any scene object.
    bool HasObject() const { return _object != nullptr; }
    Transform& GetTransform() const;
    Scene& GetScene() const;
    const Clock& Time() const;

    // The name the component type is registered under (its C++ name otherwise).
    std::string TypeName() const;

    bool Enabled() const { return _enabled; }
    // Runs OnEnable/OnDisable when the object is active in the hierarchy.
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Starts a routine owned by this component. See Routine.h.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

private:
    friend class SceneObject;
    friend class Scene;
    friend void SetComponentFactory(Component& component, Component* (*factory)());
    // The per-step hooks this component's type may define: those whose base version has not
    // been seen to run for any component of the type.
    std::uint8_t HookMask();
    void BaseHookRan(Hook hook);
    SceneObject* _object = nullptr;
    std::uint8_t _hooks = kAllHooks;  // see HookMask()
    bool _hooksKnown = false;         // _hooks taken from what is known of the type
    bool _listed = false;             // in the scene's dispatch lists of its hooks
    bool _enabled = true;
    bool _created = false;
    bool _started = false;
    bool _startPending = false;
    bool _enabledHookDelivered = false;  // OnEnable delivered without a matching OnDisable
    using Factory = Component* (*)();
    Factory _factory = nullptr;  // makes an empty component of the same type (cloning)
};

// Records the scene-data name of a component type (called by the component registry).
void SetComponentTypeName(const std::type_info& type, std::string name);
// Sets how cloning makes an empty component of this one's type, for components added without
// SceneObject::AddComponent<T> (which sets it itself).
void SetComponentFactory(Component& component, Component* (*factory)());

}  // namespace platform
