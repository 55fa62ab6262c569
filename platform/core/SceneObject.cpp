/*
 * Changes an object's layer, active flag and components, and passes each change on to whoever
 * mirrors it. An activity change first settles the kept flags down the subtree and only then calls
 * the scene, which so finds final values on every descendant.
 */
#include "platform/core/SceneObject.h"

#include <cassert>

#include "platform/core/Scene.h"

namespace platform {

SceneObject::SceneObject(Scene& scene, std::string name) : _scene(&scene), _name(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetLayer(int layer) {
    assert(layer >= 0 && layer < LayerTable::kMaxLayers && "layer index must be 0 ... 31");
    // Repeats the asserted range because a release build drops the assert: there a layer of 32 is
    // ignored.
    if (layer < 0 || layer >= LayerTable::kMaxLayers || layer == _layer) return;
    _layer = layer;
    _transform.NotifyWatchers();  // queries filter by layer: physics resyncs this object
}

void SceneObject::UpdateActiveInHierarchy() {
    const Transform* parent = _transform.Parent();
    const bool active = _activeSelf && !_destroyed && (!parent || parent->Object()._activeInHierarchy);
    // The children's values follow from this one alone: unchanged here, unchanged below.
    if (active == _activeInHierarchy) return;
    _activeInHierarchy = active;
    for (Transform* child : _transform.Children()) child->Object().UpdateActiveInHierarchy();
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active || _destroyed) return;
    _activeSelf = active;
    UpdateActiveInHierarchy();
    _scene->RefreshActivity(*this);
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component) {
    assert(component && "AddComponent needs a component");
    // Taken before the move empties the pointer; it stays valid as _components grows, since only
    // the pointers move.
    Component& ref = *component;
    ref._object = this;
    _components.push_back(std::move(component));
    _scene->_hookListsDirty = true;
    ++_scene->_structureVersion;
    _scene->RefreshComponent(ref, false);
    return ref;
}

}  // namespace platform
