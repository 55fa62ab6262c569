// Scene: objects and their lifecycle, the frame loop, loading and reload.
// Sections: layer table; busy scope and construction; objects (creation, cloning,
// destruction); activity and hooks; loading and reload; queries; frame; routines.
#include "platform/core/Scene.h"

#include <algorithm>
#include <atomic>
#include <cassert>

#include "platform/core/RoutineRunner.h"

namespace platform {

int detail::NextServiceId() {
    static std::atomic<int> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// Layer table ---------------------------------------------------------------------------------

LayerTable::LayerTable() : _names(kMaxLayers) { _names[0] = "Default"; }

int LayerTable::IndexOf(std::string_view name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < kMaxLayers; ++i)
        if (_names[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

const std::string& LayerTable::NameOf(int index) const {
    static const std::string kNone;
    if (index < 0 || index >= kMaxLayers) return kNone;
    return _names[static_cast<std::size_t>(index)];
}

bool LayerTable::Define(int index, std::string name) {
    if (index < 0 || index >= kMaxLayers) return false;
    _names[static_cast<std::size_t>(index)] = std::move(name);
    return true;
}

LayerMask LayerTable::MaskOf(std::initializer_list<std::string_view> names) const {
    LayerMask mask;
    for (std::string_view name : names) {
        const int index = IndexOf(name);
        if (index >= 0) mask.bits |= 1u << index;
    }
    return mask;
}

// Busy scope and construction -----------------------------------------------------------------

struct Scene::RoutineScheduler : RoutineRunner {
    using RoutineRunner::RoutineRunner;
};

// Marks a stretch in which hooks or routines may run. Destroyed objects are freed only once
// no such stretch is open (and never inside Frame before its end), so no hook ever runs on
// freed memory, whatever it destroys.
class Scene::BusyScope {
public:
    explicit BusyScope(const Scene& scene) : _scene(const_cast<Scene&>(scene)) { ++_scene._busy; }
    ~BusyScope() { _scene.EndBusy(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    Scene& _scene;
};

void Scene::EndBusy() {
    --_busy;
    if (_busy == 0 && !_inFrame && _hasDestroyed) FreeDestroyed();
}

Scene::Scene() : _routines(std::make_unique<RoutineScheduler>(_clock)) {}

Scene::~Scene() {
    // Routine frames may hold references into objects, and component destructors may still
    // reach services, so routines go first and services last.
    _routines->EndAll();
    _hookSnapshot.clear();
    for (auto& list : _hookLists) list.clear();
    _pendingStarts.clear();
    _ordered.clear();
    _roots.clear();
    _templateRoots.clear();
    while (!_objects.empty()) _objects.pop_back();
    _systems.clear();
    _services.clear();
}

// Objects -------------------------------------------------------------------------------------

SceneObject& Scene::NewObject(std::string name, Transform* parent, bool isTemplate) {
    auto owned = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& object = *owned;
    object._isTemplate = isTemplate || (parent && parent->Object()._isTemplate);
    if (parent) {
        object._transform._parent = parent;
        parent->_children.push_back(&object._transform);
        object._activeInHierarchy = parent->Object()._activeInHierarchy;
    } else if (object._isTemplate) {
        _templateRoots.push_back(&object);
    } else {
        _roots.push_back(&object);
    }
    _objects.push_back(std::move(owned));
    _orderDirty = true;
    ++_structureVersion;
    return object;
}

SceneObject& Scene::CreateObject(std::string name, Transform* parent) {
    return NewObject(std::move(name), parent, false);
}

SceneObject& Scene::CreateTemplate(std::string name, Transform* parent) {
    return NewObject(std::move(name), parent, true);
}

SceneObject& Scene::CloneTree(const SceneObject& source, Transform* parent) {
    assert(!source._destroyed && "cannot clone a destroyed object");
    // The source hierarchy is listed before anything is made, so a clone placed inside its
    // own source (under the source or one of its descendants) is not cloned again.
    struct Node {
        const SceneObject* object;
        std::size_t parentIndex;  // into nodes; unused for the root
    };
    // The lists are kept between clones (a maze clones its cell hundreds of times); a clone
    // made while another is being made finds them taken and grows its own.
    struct Lists {
        std::vector<Node> nodes;
        std::vector<std::pair<const SceneObject*, SceneObject*>> objectMap;
        std::vector<std::pair<Component*, Component*>> components;
    };
    thread_local Lists spare;
    Lists lists = std::move(spare);
    std::vector<Node>& nodes = lists.nodes;
    nodes.clear();
    nodes.push_back({&source, 0});
    for (std::size_t i = 0; i < nodes.size(); ++i)
        for (Transform* child : nodes[i].object->_transform._children)
            if (!child->Object()._destroyed) nodes.push_back({&child->Object(), i});

    // Objects and empty components first, so that references copied afterwards find every
    // object and component of the clone in place.
    std::vector<std::pair<const SceneObject*, SceneObject*>>& objectMap = lists.objectMap;
    std::vector<std::pair<Component*, Component*>>& components = lists.components;
    objectMap.clear();
    components.clear();
    objectMap.reserve(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const SceneObject& from = *nodes[i].object;
        Transform* under = i == 0 ? parent : &objectMap[nodes[i].parentIndex].second->_transform;
        SceneObject& to = NewObject(from._name, under, false);
        to._tag = from._tag;
        to._layer = from._layer;
        to._activeSelf = from._activeSelf;
        to.UpdateActiveInHierarchy();
        to._transform._localPosition = from._transform._localPosition;
        to._transform._localRotation = from._transform._localRotation;
        to._transform._localScale = from._transform._localScale;
        to._transform._children.reserve(from._transform._children.size());
        to._components.reserve(from._components.size());
        objectMap.emplace_back(&from, &to);
        for (const auto& c : from._components) {
            assert(c->_factory && "component without a factory cannot be cloned");
            if (!c->_factory) continue;
            std::unique_ptr<Component> made(c->_factory());
            made->_object = &to;
            made->_factory = c->_factory;
            made->_enabled = c->_enabled;
            components.emplace_back(c.get(), made.get());
            to._components.push_back(std::move(made));
        }
    }
    for (auto& [from, to] : components) CopyDeclaredFields(*from, *to, objectMap);
    SceneObject& clone = *objectMap.front().second;
    spare = std::move(lists);
    return clone;
}

SceneObject& Scene::Instantiate(const SceneObject& source, Transform* parent, const Vec3& position,
                                const Quat& rotation) {
    return Instantiate(source, parent, position, rotation, nullptr);
}

SceneObject& Scene::Instantiate(const SceneObject& source, Transform* parent, const Vec3& position,
                                const Quat& rotation,
                                const std::function<void(SceneObject&)>& prepare) {
    BusyScope busy(*this);
    SceneObject& clone = CloneTree(source, parent);
    clone._transform.SetPosition(position);
    clone._transform.SetRotation(rotation);
    if (prepare) prepare(clone);
    RefreshActivity(clone);
    return clone;
}

SceneObject& Scene::Instantiate(const SceneObject& source, Transform* parent) {
    BusyScope busy(*this);
    SceneObject& clone = CloneTree(source, parent);
    clone._transform.Touched();
    RefreshActivity(clone);
    return clone;
}

namespace {
void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.GetTransform().Children()) CollectSubtree(child->Object(), out);
}
}  // namespace

void Scene::DetachFromParent(SceneObject& object) {
    Transform* parent = object._transform._parent;
    if (parent) {
        std::erase(parent->_children, &object._transform);
    } else {
        std::erase(_roots, &object);
        std::erase(_templateRoots, &object);
    }
    object._transform._parent = nullptr;
    _orderDirty = true;
    ++_structureVersion;
}

void Scene::Destroy(SceneObject& object) {
    if (object._destroyed) return;
    BusyScope busy(*this);
    std::vector<SceneObject*> subtree;
    CollectSubtree(object, subtree);
    // Descendants already marked belong to a Destroy further up the call stack (one of their
    // hooks destroyed this ancestor); that call finishes them, so their hooks run only once.
    std::erase_if(subtree, [](const SceneObject* o) { return o->_destroyed; });
    const bool hooks = !_loading && !object._isTemplate;
    // Marked first: from here on the objects read as inactive, so nothing a hook does below
    // can bring them back to life.
    for (SceneObject* o : subtree) {
        o->_destroyed = true;
        o->_activeInHierarchy = false;
    }
    for (SceneObject* o : subtree) {
        for (std::size_t i = 0; i < o->_components.size(); ++i) {
            Component& c = *o->_components[i];
            const bool disable = hooks && c._enabledHookDelivered;
            c._enabledHookDelivered = false;
            UpdateDispatch(c);
            if (disable) c.OnDisable();
            _routines->StopAllOf(c);
        }
    }
    if (hooks) {
        for (SceneObject* o : subtree)
            for (std::size_t i = 0; i < o->_components.size(); ++i)
                if (o->_components[i]->_created) o->_components[i]->OnDestroy();
    }
    for (SceneObject* o : subtree) {
        // No routine can have started since the first pass: StartRoutine refuses owners on
        // destroyed objects.
        for (std::size_t i = 0; i < o->_components.size(); ++i) o->_components[i]->EndLife();
        o->EndLife();
    }
    DetachFromParent(object);
    _hasDestroyed = true;
}

void Scene::FreeDestroyed() {
    if (!_hasDestroyed) return;
    _hasDestroyed = false;
    std::erase_if(_pendingStarts, [](Component* c) { return c->_object->_destroyed; });
    _hookSnapshot.clear();
    for (auto& list : _hookLists) list.clear();
    _hookListsDirty = true;
    std::vector<std::unique_ptr<SceneObject>> dead;
    for (auto& o : _objects)
        if (o->_destroyed) dead.push_back(std::move(o));
    std::erase_if(_objects, [](const std::unique_ptr<SceneObject>& o) { return !o; });
    _orderDirty = true;
    ++_structureVersion;
    // Freed last, children first, after the scene no longer lists them.
    while (!dead.empty()) dead.pop_back();
}

// Activity and hooks --------------------------------------------------------------------------

void Scene::RefreshComponent(Component& c, bool endRoutinesIfInactive) {
    SceneObject& o = *c._object;
    if (_loading || o._isTemplate) return;
    BusyScope busy(*this);
    if (o.ActiveInHierarchy()) {
        if (!c._created) {
            c._created = true;
            c.OnCreate();
        }
        if (c._enabled && !c._enabledHookDelivered && c.IsAlive() && o.ActiveInHierarchy()) {
            c._enabledHookDelivered = true;
            UpdateDispatch(c);
            c.OnEnable();
            if (!c._started) QueueStart(c);
        } else if (!c._enabled && c._enabledHookDelivered) {
            c._enabledHookDelivered = false;
            UpdateDispatch(c);
            c.OnDisable();
        }
    } else {
        if (c._enabledHookDelivered) {
            c._enabledHookDelivered = false;
            UpdateDispatch(c);
            c.OnDisable();
        }
        if (endRoutinesIfInactive) _routines->StopAllOf(c);
    }
}

void Scene::RefreshActivity(SceneObject& root) {
    if (_loading || root._isTemplate || root._destroyed) return;
    BusyScope busy(*this);
    std::vector<SceneObject*> subtree;
    CollectSubtree(root, subtree);
    // Each component is brought in line with the activity its object has at that moment, so
    // a hook that flips an object further down is honoured when the walk gets there.
    for (SceneObject* o : subtree) {
        if (o->_destroyed) continue;
        for (std::size_t i = 0; i < o->_components.size(); ++i) RefreshComponent(*o->_components[i], true);
    }
}

void Scene::QueueStart(Component& component) {
    if (component._started || component._startPending) return;
    component._startPending = true;
    _pendingStarts.push_back(&component);
}

void Scene::RunPendingStarts() {
    // Index loop: starts queued by an OnStart join the same flush, in queue order.
    for (std::size_t i = 0; i < _pendingStarts.size(); ++i) {
        Component* c = _pendingStarts[i];
        c->_startPending = false;
        if (c->_started || !c->IsAlive() || !c->IsActiveAndEnabled()) continue;
        c->_started = true;
        UpdateDispatch(*c);
        c->OnStart();
    }
    _pendingStarts.clear();
}

void Scene::RebuildOrder() const {
    if (!_orderDirty) return;
    _ordered.clear();
    struct Walk {
        std::vector<SceneObject*>& out;
        void Visit(SceneObject& o) {
            out.push_back(&o);
            for (Transform* child : o._transform._children) Visit(child->Object());
        }
    } walk{_ordered};
    for (SceneObject* root : _roots)
        if (!root->_destroyed) walk.Visit(*root);
    for (std::size_t i = 0; i < _ordered.size(); ++i) _ordered[i]->_orderIndex = i;
    _orderDirty = false;
    _hookListsDirty = true;
}

namespace {
constexpr Component::Hook kHooks[] = {Component::kPhysicsStepHook, Component::kFrameHook,
                                      Component::kAfterFrameHook};
int HookIndex(Component::Hook hook) {
    return hook == Component::kPhysicsStepHook ? 0 : hook == Component::kFrameHook ? 1 : 2;
}

bool WantsDispatch(const Component& c, const SceneObject& o) {
    return c.IsAlive() && !o.IsDestroyed() && !o.IsTemplate();
}

// A component's index among its object's components.
std::size_t IndexOnObject(const Component& c) {
    const auto& components = c.Object().Components();
    std::size_t i = 0;
    while (i < components.size() && components[i].get() != &c) ++i;
    return i;
}
}  // namespace

void Scene::RebuildHookLists() {
    RebuildOrder();
    for (auto& list : _hookLists) list.clear();
    for (SceneObject* o : _ordered) {
        for (auto& c : o->_components) {
            c->_listed = c->_started && c->_enabledHookDelivered && WantsDispatch(*c, *o);
            if (!c->_listed) continue;
            const std::uint8_t mask = c->HookMask();
            for (int h = 0; h < 3; ++h)
                if (mask & kHooks[h]) _hookLists[h].push_back(c.get());
        }
    }
    _hookListsDirty = false;
}

void Scene::UpdateDispatch(Component& c) {
    SceneObject& o = *c._object;
    const bool want = c._started && c._enabledHookDelivered && WantsDispatch(c, o);
    if (want == c._listed) return;
    // With the order stale no place can be found: the next pass rebuilds the lists whole and
    // sets every component's _listed.
    if (_orderDirty || _hookListsDirty) {
        _hookListsDirty = true;
        return;
    }
    c._listed = want;
    const std::uint8_t mask = c.HookMask();
    // Scene order: the object's place, then the component's place on it.
    auto key = [](const Component* x) {
        return std::pair<std::size_t, std::size_t>(x->_object->_orderIndex, IndexOnObject(*x));
    };
    for (int h = 0; h < 3; ++h) {
        if (!(mask & kHooks[h])) continue;
        std::vector<Component*>& list = _hookLists[h];
        if (want) {
            auto at = std::lower_bound(list.begin(), list.end(), key(&c),
                                       [&](const Component* listed, const auto& k) { return key(listed) < k; });
            list.insert(at, &c);
        } else if (auto it = std::find(list.begin(), list.end(), &c); it != list.end()) {
            list.erase(it);
        }
    }
}

template <class Fn>
void Scene::ForEachEnabled(Component::Hook hook, Fn&& fn) {
    RebuildOrder();
    if (_hookListsDirty) RebuildHookLists();
    std::vector<Component*>& list = _hookLists[HookIndex(hook)];
    // Snapshot in scene order, reused between frames; anything that becomes inactive,
    // disabled or destroyed during the pass is skipped when its turn comes. Nothing is freed
    // during a frame, so every listed component is still in memory.
    _hookSnapshot.clear();
    for (Component* c : list)
        if (c->_enabled && c->_started && c->_object->_activeInHierarchy) _hookSnapshot.push_back(c);
    bool baseRan = false;
    for (std::size_t i = 0; i < _hookSnapshot.size(); ++i) {
        Component* c = _hookSnapshot[i];
        if (!c->IsAlive() || !c->_enabled || !c->_object->_activeInHierarchy) continue;
        fn(*c);
        baseRan |= !(c->_hooks & hook);
    }
    _hookSnapshot.clear();
    // A type seen not to define the hook leaves the list. Hooks never rebuild the lists (only
    // this pass does), so `list` is the one the snapshot came from.
    if (baseRan) std::erase_if(list, [hook](Component* c) { return !(c->HookMask() & hook); });
}

// Loading and reload --------------------------------------------------------------------------

void Scene::BeginLoad() {
    assert(!_loading && "BeginLoad called twice without EndLoad");
    _loading = true;
}

void Scene::EndLoad() {
    assert(_loading && "EndLoad without BeginLoad");
    _loading = false;
    ++_loadCount;
    BusyScope busy(*this);
    RebuildOrder();
    const std::vector<SceneObject*> roots = _roots;
    for (SceneObject* root : roots)
        if (!root->_destroyed) RefreshActivity(*root);
}

void Scene::DestroyAllForReload() {
    const std::vector<SceneObject*> roots = _roots;
    for (SceneObject* root : roots)
        if (!root->_survivesReload) Destroy(*root);
    const std::vector<SceneObject*> templates = _templateRoots;
    for (SceneObject* t : templates) Destroy(*t);
}

void Scene::ReloadNow() {
    BusyScope busy(*this);
    _reloadRequested = false;
    ForEachSystem(&SceneSystem::BeforeReload);
    DestroyAllForReload();
    // The new attempt's clock starts where a first load's does: level time and steps at 0 and
    // no part-step carried over, so its physics steps fall in the same frames. Waits of the
    // objects that survive keep what is left of them.
    _routines->ShiftSecondsWaits(-_clock._levelTime);
    _clock._levelTime = 0.0;
    _clock._levelStepCount = 0;
    _clock._accumulator = 0.0;
    BeginLoad();
    if (_reloader) _reloader(*this);
    ForEachSystem(&SceneSystem::AfterReload);
    EndLoad();
}

// Queries -------------------------------------------------------------------------------------

void Scene::ForEachObject(const std::function<void(SceneObject&)>& fn) const {
    BusyScope busy(*this);
    RebuildOrder();
    // Index loop with a bounds check: fn may change the scene (the order is then rebuilt on
    // the next call), and this stays safe.
    for (std::size_t i = 0; i < _ordered.size(); ++i) {
        SceneObject* o = _ordered[i];
        if (!o->_destroyed) fn(*o);
    }
}

SceneObject* Scene::FindById(std::string_view id) const {
    if (id.empty()) return nullptr;
    for (const auto& o : _objects)
        if (!o->_destroyed && o->_id == id) return o.get();
    return nullptr;
}

SceneObject* Scene::FindByName(std::string_view name) const {
    RebuildOrder();
    for (SceneObject* o : _ordered)
        if (!o->_destroyed && o->_name == name) return o;
    return nullptr;
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
    RebuildOrder();
    for (SceneObject* o : _ordered)
        if (o->_tag == tag && o->ActiveInHierarchy()) return o;
    return nullptr;
}

std::vector<SceneObject*> Scene::FindAllWithTag(std::string_view tag) const {
    RebuildOrder();
    std::vector<SceneObject*> out;
    for (SceneObject* o : _ordered)
        if (o->_tag == tag && o->ActiveInHierarchy()) out.push_back(o);
    return out;
}

// Frame ---------------------------------------------------------------------------------------

void Scene::Frame(float dt) {
    assert(!_inFrame && "Frame is not reentrant");
    assert(!_loading && "Frame between BeginLoad and EndLoad");
    if (_inFrame || _loading) return;
    if (!(dt > 0.0f)) dt = 0.0f;
    _inFrame = true;
    {
        BusyScope busy(*this);
        _clock._frameCount++;
        _clock._frameDelta = dt;
        ForEachSystem(&SceneSystem::BeforeFrame);

        _clock._time += dt;
        _clock._levelTime += dt;
        _clock._accumulator += dt;
        // A frame time that is a whole number of steps in float must give that many steps
        // despite the rounding of the sum, hence the small slack.
        constexpr double kStepSlack = 1e-7;
        const double step = Clock::kPhysicsStep;
        int steps = 0;
        while (_clock._accumulator + kStepSlack >= step && steps < Clock::kMaxPhysicsStepsPerFrame) {
            _clock._accumulator = std::max(0.0, _clock._accumulator - step);
            ++steps;
            _clock._physicsStepCount++;
            _clock._levelStepCount++;
            RunPendingStarts();
            _clock._inPhysicsStep = true;
            ForEachEnabled(Component::kPhysicsStepHook, [](Component& c) { c.OnPhysicsStep(); });
            _routines->RunPhase(RoutineRunner::Phase::PhysicsStep);
            ForEachSystem(&SceneSystem::AfterPhysicsStep);
            _clock._inPhysicsStep = false;
        }
        if (_clock._accumulator + kStepSlack >= step) _clock._accumulator = 0.0;  // dropped

        RunPendingStarts();
        ForEachEnabled(Component::kFrameHook, [](Component& c) { c.OnFrame(); });
        _routines->RunPhase(RoutineRunner::Phase::Frame);
        ForEachEnabled(Component::kAfterFrameHook, [](Component& c) { c.OnAfterFrame(); });
        ForEachSystem(&SceneSystem::Draw);
    }
    FreeDestroyed();
    if (_reloadRequested) {
        ReloadNow();
        FreeDestroyed();
    }
    _inFrame = false;
}

// Routines ------------------------------------------------------------------------------------

RoutineHandle Scene::StartRoutine(Component& owner, Routine routine) {
    // A destroyed owner would be freed under the routine: such a routine never starts.
    assert(owner.IsAlive() && "StartRoutine on a component of a destroyed object");
    if (!owner.IsAlive() || owner._object->_destroyed) return {};
    BusyScope busy(*this);
    return _routines->Start(owner, std::move(routine));
}

void Scene::StopRoutine(const RoutineHandle& handle) { _routines->Stop(handle); }

void Scene::StopRoutinesOf(const Component& owner) { _routines->StopAllOf(owner); }

std::size_t Scene::RunningRoutineCount() const { return _routines->RunningCount(); }

void Scene::RegisterSystem(SceneSystem* system, SystemSlot slot, SceneSystem* replaced) {
    for (PlacedSystem& placed : _systems) {
        if (replaced && placed.system == replaced) {
            placed = {slot, system};
            return;
        }
    }
    auto at = std::upper_bound(_systems.begin(), _systems.end(), slot,
                               [](SystemSlot s, const PlacedSystem& placed) { return s < placed.slot; });
    const auto index = static_cast<std::size_t>(at - _systems.begin());
    _systems.insert(at, {slot, system});
    for (std::size_t* walk : _systemWalks)
        if (index <= *walk) ++*walk;
}

void Scene::ForEachSystem(void (SceneSystem::*hook)(Scene&)) {
    std::size_t i = 0;
    _systemWalks.push_back(&i);
    struct EndWalk {
        std::vector<std::size_t*>& walks;
        ~EndWalk() { walks.pop_back(); }
    } endWalk{_systemWalks};
    for (; i < _systems.size(); ++i) (_systems[i].system->*hook)(*this);
}

}  // namespace platform
