#pragma once
// The scene: owns every object, runs the hooks and routines in the frame order, and carries
// the clock, the physics layer names, the engine services and the reload request.
//
// Frame order, every Frame(dt) (systems run in the order of their slots, see SystemSlot):
//   1. systems' BeforeFrame (input is polled here);
//   2. game time += dt; while the accumulated time allows (at most kMaxPhysicsStepsPerFrame),
//      one physics step each: pending OnStart hooks, OnPhysicsStep hooks, routines waiting for
//      a physics step, then systems' AfterPhysicsStep (physics sync and trigger entries);
//   3. pending OnStart hooks, OnFrame hooks, routines waiting for a frame or whose seconds
//      have elapsed or whose awaited routine ended, OnAfterFrame hooks;
//   4. systems' Draw;
//   5. destroyed objects are freed; a requested reload is carried out.
// Within one kind of hook the order is the scene order: depth first, in file order, clones
// after the existing children of their parent; it is identical on every load. Objects that
// become active get OnCreate and OnEnable at once and OnStart before their first physics step
// or frame. Structural changes inside hooks (activation, cloning, destruction, reload
// requests) are safe: traversals run over snapshots, and reload and freeing are deferred.
#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Fields.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

namespace platform {

class Scene;

namespace detail {
// A small number per service type, handed out on first use: a service lookup is an index into
// the scene's table rather than a hash of the type's name (hooks look services up every frame).
int NextServiceId();
template <class T>
int ServiceId() {
    static const int id = NextServiceId();
    return id;
}
}  // namespace detail

// The fixed places of the systems in every phase of the frame, in run order: this table alone
// decides which system's BeforeFrame, AfterPhysicsStep, Draw and reload hooks run first, so the
// order does not hang on which file happened to use a service first. Every system type names
// its slot as `static constexpr SystemSlot kSlot`; systems of one slot run in install order.
enum class SystemSlot : int {
    Bot,         // an automatic player: its pointer feeds come before the poll
    Input,       // the pointer poll and the back key: one state for every hook of the frame
    Physics,     // after each physics step: bodies kept out of walls, trigger entries
    Feedback,    // vibration pulses
    TimeScale,   // the wall clock's slow motion in a window
    Audio,       // hands the mixer the game time the frame reached, before anything is drawn
    Drawing3D,   // the 3D picture
    Widgets,     // pointer routing to widgets after the poll; the canvases over the 3D picture
    Navigation,  // the baked navigation surface, dropped before a reload
};
inline constexpr int kSystemSlotCount = static_cast<int>(SystemSlot::Navigation) + 1;

// An engine module that takes part in the frame (physics, input, rendering). A derived type
// declares its place: `static constexpr SystemSlot kSlot = SystemSlot::Input;`.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual void BeforeFrame(Scene&) {}
    virtual void AfterPhysicsStep(Scene&) {}
    virtual void Draw(Scene&) {}
    // Called before a reload destroys the objects, and after the new objects are loaded
    // (before their hooks run).
    virtual void BeforeReload(Scene&) {}
    virtual void AfterReload(Scene&) {}
};

// Physics layer names of the scene data (index 0 ... 31).
class LayerTable {
public:
    static constexpr int kMaxLayers = 32;
    LayerTable();
    // Index of a layer name, or -1.
    int IndexOf(std::string_view name) const;
    const std::string& NameOf(int index) const;
    // Defines the name at the index; returns false when the index is out of range.
    bool Define(int index, std::string name);
    // Layer names in index order ("" for undefined ones).
    const std::vector<std::string>& Names() const { return _names; }
    LayerMask MaskOf(std::initializer_list<std::string_view> names) const;

private:
    std::vector<std::string> _names;
};

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Objects -------------------------------------------------------------------------------
    // A new active object under `parent` (null = root).
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
    // A new template object: inert (no hooks, no queries), only cloned.
    SceneObject& CreateTemplate(std::string name, Transform* parent = nullptr);
    // Clones `source` and its descendants (all components, every declared field copied,
    // references into the cloned hierarchy mapped to the clone) under `parent`, at the world
    // position and rotation given. The clone is active when the source's own flag is; a clone
    // of a template is a normal object.
    SceneObject& Instantiate(const SceneObject& source, Transform* parent, const Vec3& position,
                             const Quat& rotation);
    // Same, with `prepare` called on the placed clone before any of its hooks run: flags,
    // fields and local placements it sets are what the clone's components first see, so an
    // object it deactivates never registers anywhere (a maze cell hides the walls it lacks).
    SceneObject& Instantiate(const SceneObject& source, Transform* parent, const Vec3& position,
                             const Quat& rotation, const std::function<void(SceneObject&)>& prepare);
    // Same, keeping the source's local placement.
    SceneObject& Instantiate(const SceneObject& source, Transform* parent = nullptr);
    // Deactivates the object and its descendants, runs their OnDestroy hooks, and ends their
    // life at once (Refs read null); the memory is freed at the end of the frame (outside a
    // frame, once no hook or routine is running).
    void Destroy(SceneObject& object);

    // Loading: between BeginLoad and EndLoad objects and components are created without any
    // hook; EndLoad runs OnCreate and OnEnable of the active ones in scene order.
    void BeginLoad();
    void EndLoad();
    bool IsLoading() const { return _loading; }

    const std::vector<SceneObject*>& RootObjects() const { return _roots; }
    const std::vector<SceneObject*>& Templates() const { return _templateRoots; }
    // Every live, non-template object, depth first in scene order.
    void ForEachObject(const std::function<void(SceneObject&)>& fn) const;
    SceneObject* FindById(std::string_view id) const;        // templates included
    SceneObject* FindByName(std::string_view name) const;    // first match, scene order
    SceneObject* FindWithTag(std::string_view tag) const;    // first active match
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;  // active ones
    template <class T>
    T* FindComponent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const;

    // Time and frames ----------------------------------------------------------------------
    const Clock& GetClock() const { return _clock; }
    // Runs one frame of dt seconds (dt >= 0) in the order above.
    void Frame(float dt);

    // Routines ------------------------------------------------------------------------------
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopRoutinesOf(const Component& owner);
    std::size_t RunningRoutineCount() const;

    // Layers, services ----------------------------------------------------------------------
    LayerTable& Layers() { return _layers; }
    const LayerTable& Layers() const { return _layers; }

    // The scene's instance of an engine service, made on first use with T(Scene&) (or T()).
    // A service that is a SceneSystem takes part in the frame in its type's slot (T::kSlot).
    template <class T>
    T& Service();
    template <class T>
    T* FindService() const;
    // Installs a service made elsewhere (input, renderer), replacing any earlier one; a
    // replaced system's successor takes its place in the run order.
    template <class T>
    void SetService(std::shared_ptr<T> service);

    // Reload and quit -----------------------------------------------------------------------
    // The function that rebuilds the scene from its data after a reload destroyed the rest.
    void SetReloader(std::function<void(Scene&)> reloader) { _reloader = std::move(reloader); }
    // Asks for a reload at the end of the current frame (or of the next frame when called
    // outside one).
    void RequestReload() { _reloadRequested = true; }
    bool ReloadRequested() const { return _reloadRequested; }
    // Carries out a requested reload now (Frame does this at its end).
    void ReloadNow();
    int LoadCount() const { return _loadCount; }
    void RequestQuit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }

    // The game's pause: set by the pause screen, read by the game's step hooks, which hold still
    // while it is set. The frame goes on (routines, drawing); a reload keeps it.
    bool IsPaused() const { return _paused; }
    void SetPaused(bool paused) { _paused = paused; }

    // Engine-internal ---------------------------------------------------------------------
    void NotifyStructureChanged() {
        _orderDirty = true;
        ++_structureVersion;
    }
    // Changes whenever an object is created, freed or given another parent, or a component is
    // added: while it stays the same, FindComponents with includeInactive finds the same list
    // (see ComponentList).
    std::uint64_t StructureVersion() const { return _structureVersion; }
    void QueueStart(Component& component);

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;
    struct RoutineScheduler;
    class BusyScope;

    SceneObject& NewObject(std::string name, Transform* parent, bool isTemplate);
    void RebuildOrder() const;
    // Brings the hooks of `root` and its descendants in line with their activity.
    void RefreshActivity(SceneObject& root);
    void RefreshComponent(Component& component, bool endRoutinesIfInactive);
    SceneObject& CloneTree(const SceneObject& source, Transform* parent);
    void DetachFromParent(SceneObject& object);
    void EndBusy();
    // Runs fn on every started, enabled component of an active object whose type defines
    // `hook`, in scene order.
    template <class Fn>
    void ForEachEnabled(Component::Hook hook, Fn&& fn);
    void RebuildHookLists();
    // Puts the component into, or takes it out of, the dispatch lists after its started,
    // enabled or active state changed.
    void UpdateDispatch(Component& component);
    void RunPendingStarts();
    void FreeDestroyed();
    void DestroyAllForReload();
    // Puts `system` after the others of its slot, or in the place of `replaced`.
    void RegisterSystem(SceneSystem* system, SystemSlot slot, SceneSystem* replaced);
    // Runs `hook` of every system in slot order; a system installed by a hook ahead of the
    // walk runs in the same phase, one installed behind it from the next phase on.
    void ForEachSystem(void (SceneSystem::*hook)(Scene&));

    std::vector<std::unique_ptr<SceneObject>> _objects;   // owning, in creation order
    std::vector<SceneObject*> _roots;
    std::vector<SceneObject*> _templateRoots;
    mutable std::vector<SceneObject*> _ordered;           // live non-template, scene order
    std::vector<Component*> _hookSnapshot;
    // Per hook bit (physics step, frame, after frame): the started components with OnEnable
    // delivered (enabled, on an active object) whose type may define it, in scene order.
    // Kept by UpdateDispatch as states change; rebuilt whole after the order changed.
    std::vector<Component*> _hookLists[3];
    mutable bool _hookListsDirty = true;
    std::vector<Component*> _pendingStarts;
    mutable bool _orderDirty = true;
    std::uint64_t _structureVersion = 0;
    mutable int _busy = 0;  // hooks or routines running: freeing waits until they return
    bool _loading = false;
    bool _inFrame = false;
    bool _reloadRequested = false;
    bool _quitRequested = false;
    bool _paused = false;
    bool _hasDestroyed = false;
    int _loadCount = 0;
    Clock _clock;
    LayerTable _layers;
    std::unique_ptr<RoutineScheduler> _routines;
    std::vector<std::shared_ptr<void>> _services;  // by detail::ServiceId; null: none
    void* ServiceById(int id) const {
        const auto index = static_cast<std::size_t>(id);
        return index < _services.size() ? _services[index].get() : nullptr;
    }
    struct PlacedSystem {
        SystemSlot slot;
        SceneSystem* system;
    };
    std::vector<PlacedSystem> _systems;       // in slot order
    std::vector<std::size_t*> _systemWalks;   // positions of the ForEachSystem walks under way
    std::function<void(Scene&)> _reloader;
};

template <class T>
T* Scene::FindComponent(bool includeInactive) const {
    T* found = nullptr;
    ForEachObject([&](SceneObject& o) {
        if (found || (!includeInactive && !o.ActiveInHierarchy())) return;
        found = o.GetComponent<T>();
    });
    return found;
}

template <class T>
std::vector<T*> Scene::FindComponents(bool includeInactive) const {
    std::vector<T*> out;
    ForEachObject([&](SceneObject& o) {
        if (!includeInactive && !o.ActiveInHierarchy()) return;
        for (auto* c : o.GetComponents<T>()) out.push_back(c);
    });
    return out;
}

template <class T>
T& Scene::Service() {
    if (void* found = ServiceById(detail::ServiceId<T>())) return *static_cast<T*>(found);
    std::shared_ptr<T> made;
    if constexpr (std::is_constructible_v<T, Scene&>) {
        made = std::make_shared<T>(*this);
    } else {
        made = std::make_shared<T>();
    }
    T& ref = *made;
    SetService<T>(std::move(made));
    return ref;
}

template <class T>
T* Scene::FindService() const {
    return static_cast<T*>(ServiceById(detail::ServiceId<T>()));
}

template <class T>
void Scene::SetService(std::shared_ptr<T> service) {
    if constexpr (std::is_base_of_v<SceneSystem, T>) {
        static_assert(requires { { T::kSlot } -> std::convertible_to<SystemSlot>; },
                      "a scene system names its place in the frame: static constexpr SystemSlot kSlot");
        RegisterSystem(service.get(), T::kSlot, FindService<T>());
    }
    const auto id = static_cast<std::size_t>(detail::ServiceId<T>());
    if (_services.size() <= id) _services.resize(id + 1);
    _services[id] = std::move(service);
}

}  // namespace platform
