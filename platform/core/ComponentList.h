#pragma once
// The components of one type in a scene, in scene order, kept from call to call while the
// scene's structure stays the same (Scene::StructureVersion), so a reader that looks every
// frame walks the scene only when objects came, went or moved under another parent. What it
// answers is what Scene::FindComponents answers at that moment.
#include <cstdint>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace platform {

template <class T>
class ComponentList {
public:
    // FindComponents<T>(/*includeInactive=*/true): on active and inactive objects alike.
    const std::vector<T*>& All(const Scene& scene) {
        if (_scene != &scene || _version != scene.StructureVersion()) {
            _all = scene.FindComponents<T>(/*includeInactive=*/true);
            _scene = &scene;
            _version = scene.StructureVersion();
        }
        return _all;
    }
    // FindComponents<T>(): on active objects only.
    const std::vector<T*>& Active(const Scene& scene) {
        _active.clear();
        for (T* c : All(scene))
            if (c->Object().ActiveInHierarchy()) _active.push_back(c);
        return _active;
    }

private:
    const Scene* _scene = nullptr;
    std::uint64_t _version = 0;
    std::vector<T*> _all;
    std::vector<T*> _active;
};

}  // namespace platform
