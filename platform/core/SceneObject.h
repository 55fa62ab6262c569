#pragma once
// An object of the scene: id (from the scene file), name, tag, physics layer, own active
// flag, a Transform and components in order. Active in the hierarchy = own flag and every
// parent's, kept up to date by every change of a flag or of the parent, so reading it costs
// nothing. Objects are created, cloned and destroyed only through the Scene, which owns them.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Trackable.h"
#include "platform/core/Transform.h"

namespace platform {

class Scene;

class SceneObject : public Trackable {
public:
    SceneObject(Scene& scene, std::string name);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject() override;

    const std::string& Id() const { return _id; }  // scene-file id; empty for run-time objects
    void SetId(std::string id) { _id = std::move(id); }
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int Layer() const { return _layer; }       // 0 ... 31
    void SetLayer(int layer);

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    // Runs OnCreate/OnEnable (becoming active) or OnDisable (becoming inactive) on the
    // components of this object and its descendants whose activity changes; deactivation
    // ends their routines. Safe inside hooks.
    void SetActive(bool active);

    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }
    Scene& GetScene() const { return *_scene; }

    bool IsTemplate() const { return _isTemplate; }  // inert: only cloned, never runs hooks
    bool IsDestroyed() const { return _destroyed; }
    // Root objects marked so survive a scene reload with their components and state.
    void SetSurvivesReload(bool survives) { _survivesReload = survives; }
    bool SurvivesReload() const { return _survivesReload; }

    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // First T on this object or its descendants, depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    // Adds a component; on an object active in a running scene (one not between BeginLoad and
    // EndLoad) its OnCreate and OnEnable run at once and OnStart before its next physics step
    // or frame. To set fields before OnCreate, add it while the scene is loading.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        c->_factory = [] () -> Component* { return new T(); };
        T& ref = *c;
        AddComponent(std::move(c));
        return ref;
    }
    Component& AddComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

private:
    friend class Scene;
    friend class Transform;
    // Recomputes the kept activity of this object from its flags and its parent's, and of its
    // descendants when it changed.
    void UpdateActiveInHierarchy();
    Scene* _scene;
    std::string _id;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;  // own flag, not destroyed, and the parent's kept value
    bool _isTemplate = false;
    bool _destroyed = false;
    bool _survivesReload = false;
    std::size_t _orderIndex = 0;  // position in the scene order, valid while it is not dirty
    Transform _transform{*this};
    std::vector<std::unique_ptr<Component>> _components;
};

template <class T>
T* Component::GetComponent() const {
    return _object->GetComponent<T>();
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : _transform.Children())
        if (auto* t = child->Object().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

}  // namespace platform
