#pragma once
// The component types and asset kinds that scene files may name, and the scene checks a
// level must pass. Each game folder registers its types from one Register<Folder>() call at
// start-up; the registry then outlives every scene loaded with it.
//
//   registry.Register<MazeGenerator>("MazeGenerator");
//   registry.RegisterAssetKind<Material>("materials", &ParseMaterial);
//   registry.RequireComponent("MazeOptionsLoader", [] { return !MazeOptionsLoader::HasLoaded(); });
//   registry.AddReportSection("maze", &WriteMaze);
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Report.h"

namespace platform {

class Faults;
class Scene;

class ComponentRegistry {
public:
    // Parses one asset of a section; reports its faults (paths below `jsonPath`) and returns
    // null when the asset is unusable.
    using AssetParser = std::function<std::shared_ptr<void>(
        const nlohmann::json& value, const std::string& jsonPath, Faults& faults)>;
    struct AssetKind {
        std::string section;  // key under "assets" in the scene file
        std::type_index type;
        AssetParser parser;
    };
    struct Requirement {
        std::string typeName;
        std::function<bool()> stillNeeded;
    };
    // A rule over several fields of one component that single-field ranges cannot express.
    struct ValueProblem {
        std::string field;     // the field the designer should change
        std::string value;     // its value as written
        std::string expected;  // what it must be
    };
    using ValueCheck = std::function<void(const Component& values, std::vector<ValueProblem>& problems)>;
    struct ComponentCheck {
        std::string typeName;
        ValueCheck check;
    };

    ComponentRegistry();
    ~ComponentRegistry();
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    // Makes T loadable under `typeName` (also the name Component::TypeName() reports).
    template <class T>
    void Register(std::string typeName) {
        static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
        SetComponentTypeName(typeid(T), typeName);
        RegisterAdder(std::move(typeName),
                      [](SceneObject& o) -> Component& { return o.AddComponent<T>(); });
    }
    bool Has(std::string_view typeName) const;
    // Adds a new component of the registered type to `object` (its cloning factory set), or
    // returns null for an unknown type name.
    Component* Add(std::string_view typeName, SceneObject& object) const;
    // Registered type names, sorted.
    std::vector<std::string> TypeNames() const;

    // AssetRef<A> fields resolve their names in the "assets" section `section`.
    template <class A>
    void RegisterAssetKind(
        std::string section,
        std::type_identity_t<std::function<std::shared_ptr<A>(
            const nlohmann::json& value, const std::string& jsonPath, Faults& faults)>>
            parser) {
        RegisterAssetParser(std::move(section), typeid(A),
                            [parser = std::move(parser)](const nlohmann::json& value,
                                                         const std::string& jsonPath,
                                                         Faults& faults) -> std::shared_ptr<void> {
                                return parser(value, jsonPath, faults);
                            });
    }
    const AssetKind* FindAssetSection(std::string_view section) const;
    const AssetKind* FindAssetKind(std::type_index type) const;

    // A scene file without a component of `typeName` is refused while stillNeeded() is true.
    void RequireComponent(std::string typeName, std::function<bool()> stillNeeded);
    const std::vector<Requirement>& Requirements() const { return _requirements; }

    // Runs `check` on every component of `typeName` in a scene file, after every field passed
    // its own checks, on a scratch build of the file that no hook ever runs on: the component
    // holds the file's values and its references point at the scratch objects, so a check may
    // follow them (another object's components, active flag, fields). Each problem it reports
    // is a fault of that component. A check reads only what that build holds: a load that
    // repeats the last one whose checks passed (the same text, overrides and registry) does
    // not run them again.
    void AddValueCheck(std::string typeName, ValueCheck check);
    const std::vector<ComponentCheck>& ValueChecks() const { return _valueChecks; }

    // The reference fields of `typeName` that its component cannot work without (it follows
    // them unchecked, or the level cannot be played without them): a scene file that leaves
    // one out or null, or puts a null into one of these lists, is refused with a fault naming
    // the field (a list left out is empty, which is allowed). Every name must be a reference or
    // reference-list field the type declares.
    void NeedReferences(std::string typeName, std::vector<std::string> fields);
    // The needed references of `typeName`, or null when it has none.
    const std::vector<std::string>* NeededReferences(std::string_view typeName) const;

    // Writes the top-level entry `key` of the level report from the running scene; returns
    // false when the scene has nothing for it, and the key is then left out.
    using ReportWriter = std::function<bool(const Scene& scene, ReportNode entry)>;
    struct ReportSection {
        std::string key;
        ReportWriter write;
    };
    // Each key has one section; they are written in the order they were added.
    void AddReportSection(std::string key, ReportWriter write);
    const std::vector<ReportSection>& ReportSections() const { return _reportSections; }

    // A default-constructed instance of the type on an inert object the registry owns, for
    // reading field declarations; never part of any running scene. Null for unknown types.
    Component* Prototype(std::string_view typeName) const;

    // Differs between any two registries, and changes with every registration, so a load may
    // tell that it checks against the same types, assets and rules as an earlier one.
    std::uint64_t Revision() const { return _revision; }

private:
    using Adder = Component& (*)(SceneObject&);
    void RegisterAdder(std::string typeName, Adder adder);
    void RegisterAssetParser(std::string section, std::type_index type, AssetParser parser);

    struct Entry {
        Adder adder = nullptr;
        mutable Component* prototype = nullptr;
    };
    std::map<std::string, Entry, std::less<>> _types;
    // The same entries by name, hashed: every component of every load looks its type up a few
    // times. The names are the map's keys, which stay put.
    std::unordered_map<std::string_view, std::map<std::string, Entry, std::less<>>::iterator> _byName;
    std::map<std::string, Entry, std::less<>>::const_iterator FindType(std::string_view typeName) const;
    std::vector<AssetKind> _assetKinds;
    std::vector<Requirement> _requirements;
    std::vector<ComponentCheck> _valueChecks;
    std::map<std::string, std::vector<std::string>, std::less<>> _neededReferences;
    std::vector<ReportSection> _reportSections;
    mutable std::unique_ptr<Scene> _prototypes;  // holds the prototype objects
    std::uint64_t _revision;
    void Revise();
};

}  // namespace platform
