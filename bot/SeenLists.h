#pragma once
// What the bot looks at every frame (the maze's grid, the player, the units, the books, the end
// screens and the buttons it taps), listed once per attempt: the lists are walked again only
// when the scene's structure changes (Scene::StructureVersion), as when an attempt is loaded or
// a book's copy joins the orbit. One walk fills every list, and each kind of component is told
// apart once per type rather than once per component, since a large maze has thousands of them.
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "maze/MapGrid.h"
#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "screens/DefeatMenu.h"
#include "screens/LoadLevelButton.h"
#include "screens/ScreenButtons.h"
#include "screens/VictoryMenu.h"
#include "units/Book.h"
#include "units/UnitInfo.h"

namespace bot {

// Per listed type, its components in scene order on active and inactive objects alike: what
// Scene::FindComponents<T>(/*includeInactive=*/true) answers; and the objects with one tag.
template <class... Ts>
class KindLists {
    static_assert(sizeof...(Ts) <= 32, "one bit per listed type");

public:
    explicit KindLists(const char* tag) : _tag(tag) {}

    template <class T>
    const std::vector<T*>& All(const platform::Scene& scene) {
        Refresh(scene);
        return std::get<std::vector<T*>>(_all);
    }
    // Those of them on objects active in the hierarchy, as FindComponents<T>() answers.
    template <class T>
    const std::vector<T*>& Active(const platform::Scene& scene) {
        std::vector<T*>& active = std::get<std::vector<T*>>(_active);
        active.clear();
        for (T* c : All<T>(scene))
            if (c->Object().ActiveInHierarchy()) active.push_back(c);
        return active;
    }
    // The first object with the tag that is active in the hierarchy, as Scene::FindWithTag.
    platform::SceneObject* FirstTagged(const platform::Scene& scene) {
        Refresh(scene);
        for (platform::SceneObject* o : _tagged)
            if (o->ActiveInHierarchy()) return o;
        return nullptr;
    }

private:
    void Refresh(const platform::Scene& scene) {
        if (_scene == &scene && _version == scene.StructureVersion()) return;
        std::apply([](auto&... lists) { (lists.clear(), ...); }, _all);
        _tagged.clear();
        scene.ForEachObject([&](platform::SceneObject& o) {
            if (o.CompareTag(_tag)) _tagged.push_back(&o);
            for (const auto& c : o.Components()) Sort(c.get(), std::index_sequence_for<Ts...>{});
        });
        _scene = &scene;
        _version = scene.StructureVersion();
    }

    // Files a component under every listed type it is one of.
    template <std::size_t... I>
    void Sort(platform::Component* c, std::index_sequence<I...>) {
        const std::uint32_t kinds = KindsOf(c, std::index_sequence<I...>{});
        if (kinds == 0) return;
        (((kinds >> I) & 1u ? std::get<I>(_all).push_back(dynamic_cast<Ts*>(c)) : void()), ...);
    }

    // Which listed types a component is one of: the same for every component of its type.
    template <std::size_t... I>
    std::uint32_t KindsOf(platform::Component* c, std::index_sequence<I...>) {
        const std::type_info* type = &typeid(*c);
        // Components of one type tend to come in runs (a maze's walls), so the last type is
        // asked first.
        if (type == _lastType) return _lastKinds;
        std::uint32_t kinds = 0;
        if (auto it = _kinds.find(type); it != _kinds.end()) {
            kinds = it->second;
        } else {
            ((kinds |= dynamic_cast<Ts*>(c) ? (1u << I) : 0u), ...);
            _kinds.emplace(type, kinds);
        }
        _lastType = type;
        _lastKinds = kinds;
        return kinds;
    }

    const char* _tag;
    const platform::Scene* _scene = nullptr;
    std::uint64_t _version = 0;
    std::tuple<std::vector<Ts*>...> _all;
    std::tuple<std::vector<Ts*>...> _active;
    std::vector<platform::SceneObject*> _tagged;
    std::unordered_map<const std::type_info*, std::uint32_t> _kinds;
    const std::type_info* _lastType = nullptr;
    std::uint32_t _lastKinds = 0;
};

using SeenLists =
    KindLists<game::MapGrid, game::UnitInfo, game::Book, game::VictoryMenu, game::DefeatMenu,
              game::LoadLevelButton, game::ResumeButton, game::SubstrateToActivateGameplay>;

}  // namespace bot
