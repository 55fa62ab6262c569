/*
 * Keeps what scene files may name and the rules they must meet, in plain lists and maps filled by
 * registration calls. Each registration takes a new revision, so a cached check result can be tied
 * to the exact set of rules. Type lookups go through a hash index into the sorted map that owns
 * the entries. Prototypes are built on first request and kept until their type is registered
 * again.
 */
#include "platform/data/ComponentRegistry.h"

#include <algorithm>
#include <atomic>
#include <cassert>

#include "platform/core/Scene.h"

namespace platform {

// Revisions are drawn from one counter for every registry of the process.
static std::atomic<std::uint64_t> nextRevision{1};

ComponentRegistry::ComponentRegistry() : _revision(nextRevision++) {}
// Defined here because destroying the unique_ptr to Scene needs the complete type, which the
// header only forward-declares.
ComponentRegistry::~ComponentRegistry() = default;

// Draws from the shared counter instead of adding one to its own: with registries at 5 and 6, a
// step from 5 would collide with 6, while a draw gives 7.
void ComponentRegistry::Revise() { _revision = nextRevision++; }

void ComponentRegistry::RegisterAdder(std::string typeName, Adder adder) {
    Revise();
    assert(!typeName.empty() && "register a component type under a non-empty name");
    auto [it, inserted] = _types.try_emplace(std::move(typeName));
    // The key must view the map's own string, not the argument, which has been moved from. Map
    // nodes stay put, so the view and the iterator hold as later types are added.
    if (inserted) _byName.emplace(std::string_view(it->first), it);
    Entry& entry = it->second;
    entry.adder = adder;
    entry.prototype = nullptr;  // re-registered: the old prototype is of another type
}

std::map<std::string, ComponentRegistry::Entry, std::less<>>::const_iterator
ComponentRegistry::FindType(std::string_view typeName) const {
    auto it = _byName.find(typeName);
    return it == _byName.end() ? _types.end() : std::map<std::string, Entry, std::less<>>::const_iterator(it->second);
}

bool ComponentRegistry::Has(std::string_view typeName) const {
    return FindType(typeName) != _types.end();
}

Component* ComponentRegistry::Add(std::string_view typeName, SceneObject& object) const {
    auto it = FindType(typeName);
    if (it == _types.end()) return nullptr;
    return &it->second.adder(object);
}

// Walks the map rather than the hash index, since the map's order is what sorts the names.
std::vector<std::string> ComponentRegistry::TypeNames() const {
    std::vector<std::string> names;
    names.reserve(_types.size());
    for (const auto& [name, entry] : _types) names.push_back(name);
    return names;
}

// A match on either section or type replaces the entry in place. Example: registering Material
// under "mats" after "materials" leaves only "mats".
void ComponentRegistry::RegisterAssetParser(std::string section, std::type_index type,
                                            AssetParser parser) {
    Revise();
    for (AssetKind& kind : _assetKinds) {
        if (kind.section == section || kind.type == type) {
            kind = AssetKind{std::move(section), type, std::move(parser)};
            return;
        }
    }
    _assetKinds.push_back(AssetKind{std::move(section), type, std::move(parser)});
}

// The pointer goes into a vector, so it holds only until the next asset kind is registered.
const ComponentRegistry::AssetKind* ComponentRegistry::FindAssetSection(
    std::string_view section) const {
    for (const AssetKind& kind : _assetKinds)
        if (kind.section == section) return &kind;
    return nullptr;
}

const ComponentRegistry::AssetKind* ComponentRegistry::FindAssetKind(std::type_index type) const {
    for (const AssetKind& kind : _assetKinds)
        if (kind.type == type) return &kind;
    return nullptr;
}

void ComponentRegistry::RequireComponent(std::string typeName, std::function<bool()> stillNeeded) {
    Revise();
    _requirements.push_back(Requirement{std::move(typeName), std::move(stillNeeded)});
}

void ComponentRegistry::AddValueCheck(std::string typeName, ValueCheck check) {
    Revise();
    _valueChecks.push_back(ComponentCheck{std::move(typeName), std::move(check)});
}

// Repeated calls for one type add to its list; names given twice stay in it twice.
void ComponentRegistry::NeedReferences(std::string typeName, std::vector<std::string> fields) {
    Revise();
    auto& needed = _neededReferences[std::move(typeName)];
    needed.insert(needed.end(), fields.begin(), fields.end());
}

void ComponentRegistry::AddReportSection(std::string key, ReportWriter write) {
    Revise();
    for (ReportSection& section : _reportSections) {
        if (section.key != key) continue;
        // Two folders writing one key would each hide the other's entry.
        assert(false && "a report key has one section");
        // Without asserts the later writer wins but keeps the earlier one's place in the report
        // order.
        section.write = std::move(write);
        return;
    }
    _reportSections.push_back(ReportSection{std::move(key), std::move(write)});
}

const std::vector<std::string>* ComponentRegistry::NeededReferences(std::string_view typeName) const {
    auto it = _neededReferences.find(typeName);
    return it == _neededReferences.end() ? nullptr : &it->second;
}

// Const, yet the first call for a type fills mutable members, so calls from several threads need a
// lock around them.
Component* ComponentRegistry::Prototype(std::string_view typeName) const {
    auto it = FindType(typeName);
    if (it == _types.end()) return nullptr;
    if (!it->second.prototype) {
        // Prototypes live on template objects of a private scene: templates never run hooks,
        // so a prototype is only ever constructed and read.
        if (!_prototypes) _prototypes = std::make_unique<Scene>();
        SceneObject& holder = _prototypes->CreateTemplate(it->first);
        it->second.prototype = &it->second.adder(holder);
    }
    return it->second.prototype;
}

}  // namespace platform
