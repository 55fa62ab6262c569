#include "platform/core/SceneObject.h"

#include <cassert>

#include "platform/core/Scene.h"

namespace platform {

SceneObject::SceneObject(Scene& scene, std::string name) : _scene(&scene), _name(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetLayer(int layer) {
    assert(layer >= 0 && layer < LayerTable::kMaxLayers && "layer index must be 0 ... 31");
    if (layer < 0 || layer >= LayerTable::kMaxLayers) return;
    _layer = layer;
}

bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->_transform.Parent() ? &o->_transform.Parent()->Object() : nullptr) {
        if (!o->_activeSelf || o->_destroyed) return false;
    }
    return true;
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active || _destroyed) return;
    _activeSelf = active;
    _scene->RefreshActivity(*this);
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component) {
    assert(component && "AddComponent needs a component");
    Component& ref = *component;
    ref._object = this;
    _components.push_back(std::move(component));
    _scene->RefreshComponent(ref, false);
    return ref;
}

}  // namespace platform
