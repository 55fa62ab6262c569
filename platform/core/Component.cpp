/*
 * Forwards a component's calls to the scene of the object it is attached to, and keeps two tables
 * keyed by runtime type: display names, and the per-step hooks that may be overridden. The hook
 * table fills itself in as the frames run: a base hook body executes only where a type has no
 * override, so running it clears that hook's bit. HookMask hands out the result, copied once into
 * each component.
 */
#include "platform/core/Component.h"

#include <cxxabi.h>

#include <cassert>
#include <cstdlib>
#include <typeindex>
#include <unordered_map>

#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace platform {

namespace {

// Built on first call, so names can be registered during static initialisation in whatever order
// the files run. No lock guards it.
std::unordered_map<std::type_index, std::string>& TypeNames() {
    static std::unordered_map<std::type_index, std::string> names;
    return names;
}

// Per type, the per-step hooks not yet seen to run their empty base version. A type's
// overrides are fixed, so what one component of it showed holds for all of them.
std::unordered_map<std::type_index, std::uint8_t>& TypeHooks() {
    static std::unordered_map<std::type_index, std::uint8_t> hooks;
    return hooks;
}

std::string Demangle(const char* mangled) {
    int status = 0;
    char* text = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // The demangler returns a malloc'd buffer, hence the free below; on failure the raw name
    // serves.
    if (status != 0 || !text) return mangled;
    std::string result(text);
    std::free(text);
    return result;
}

}  // namespace

void SetComponentTypeName(const std::type_info& type, std::string name) {
    TypeNames()[std::type_index(type)] = std::move(name);
}

std::string RegisteredTypeName(const std::type_info& type) {
    auto& names = TypeNames();
    auto it = names.find(std::type_index(type));
    if (it != names.end()) return it->second;
    return Demangle(type.name());
}

void SetComponentFactory(Component& component, Component* (*factory)()) {
    component._factory = factory;
}

Component::~Component() = default;

void Component::OnPhysicsStep() { BaseHookRan(kPhysicsStepHook); }
void Component::OnFrame() { BaseHookRan(kFrameHook); }
void Component::OnAfterFrame() { BaseHookRan(kAfterFrameHook); }

// The type's mask is read once, so a component that already has its copy clears later bits only
// through its own base calls.
std::uint8_t Component::HookMask() {
    if (!_hooksKnown) {
        _hooksKnown = true;
        auto [it, added] = TypeHooks().try_emplace(std::type_index(typeid(*this)), kAllHooks);
        _hooks = it->second;
    }
    return _hooks;
}

// For a type overriding only OnFrame, the first OnPhysicsStep and OnAfterFrame calls leave just
// kFrameHook set, and components asking later start from that. An override must not call its base
// version: that would mark the hook empty for the whole type.
void Component::BaseHookRan(Hook hook) {
    const auto bit = static_cast<std::uint8_t>(hook);
    if (!(HookMask() & bit)) return;
    _hooks = static_cast<std::uint8_t>(_hooks & ~bit);
    auto [it, added] = TypeHooks().try_emplace(std::type_index(typeid(*this)), kAllHooks);
    it->second = static_cast<std::uint8_t>(it->second & ~bit);
}

Transform& Component::GetTransform() const { return _object->GetTransform(); }

Scene& Component::GetScene() const { return _object->GetScene(); }

const Clock& Component::Time() const { return _object->GetScene().GetClock(); }

std::string Component::TypeName() const { return RegisteredTypeName(typeid(*this)); }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // The flag is already changed when the scene is told; before attachment only the flag changes.
    if (_object) _object->GetScene().RefreshComponent(*this, false);
}

bool Component::IsActiveAndEnabled() const {
    return _object && _enabled && _object->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    assert(_object && "StartRoutine needs a component attached to a scene object");
    if (!_object) return {};
    return _object->GetScene().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    if (_object) _object->GetScene().StopRoutine(handle);
}

void Component::StopAllRoutines() {
    if (_object) _object->GetScene().StopRoutinesOf(*this);
}

}  // namespace platform
