#pragma once
// What the scene loader's sources share; used by SceneLoader*.cpp only. A load runs in this
// order: overrides (SceneLoaderOverrides.cpp), the structure pass over objects, ids, layers
// and assets (SceneLoaderStructure.cpp), the field checks (SceneLoaderChecks.cpp), the level
// bands (SceneLoaderBands.cpp), the value rules on a scratch build (SceneLoaderRules.cpp),
// then the build (SceneLoaderBuild.cpp). Every pass adds its faults to the load and goes on,
// so the designer sees all of them; the build runs only on a document with none.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Scene.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/Faults.h"
#include "platform/data/LevelBands.h"
#include "platform/data/SceneLoader.h"

namespace platform::detail {

using json = nlohmann::json;

// Texts of fault messages (SceneLoaderText.cpp) ----------------------------------------------

constexpr std::size_t kMaxValueText = 80;  // longer values are cut in messages
constexpr std::string_view kFloatBoundText = "within -3.4e38 ... 3.4e38";  // float's reach

// The value as JSON text, cut to kMaxValueText.
std::string ValueText(const json& value);
// The shortest text that reads back as `value`.
std::string Number(double value);
std::string Quoted(std::string_view text);
// `text` cut to the length of a value shown in a message.
std::string CutText(std::string_view text);
std::string RangeText(const FieldInfo& info);
std::string RangeText(const Range& range);
// The enum's names, quoted: "A", "B" or "C".
std::string EnumChoices(const FieldInfo& info);
// The index of `name` among the enum's names, or -1.
int EnumIndex(const FieldInfo& info, const std::string& name);
// "unknown field of T; did you mean "_x"?" with the declared name nearest to `key`, when one
// is near enough to be a misspelling.
std::string UnknownFieldText(std::string_view key, const std::string& typeName,
                             const std::vector<std::string_view>& declared);

// The JSON path of `key` (or element `index`) under `path`. Inline: every object and
// component of a document takes a few.
inline std::string Child(const std::string& path, std::string_view key) {
    std::string out;
    out.reserve(path.size() + key.size() + 1);
    out += path;
    out += '/';
    if (key.find_first_of("~/") == std::string_view::npos)
        out += key;
    else
        out += JsonPointerToken(std::string(key));
    return out;
}
std::string Child(const std::string& path, std::size_t index);

// Numbers of a document ------------------------------------------------------------------------

inline bool IsVector(const json& value, std::size_t size) {
    if (!value.is_array() || value.size() != size) return false;
    for (const json& v : value)
        if (!v.is_number()) return false;
    return true;
}

// A number that single precision holds without turning into infinity.
inline bool FitsFloat(const json& value) {
    if (!value.is_number()) return false;
    const double v = value.get<double>();
    return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max();
}

// Every number of the array fits a float and, when `range` is given, lies in it.
inline bool AllFit(const json& array, const std::optional<Range>& range) {
    for (const json& v : array) {
        if (!FitsFloat(v)) return false;
        const double d = v.get<double>();
        if (range && (d < range->min || d > range->max)) return false;
    }
    return true;
}

inline Vec3 ReadVec3(const json& value) {
    return Vec3(value[0].get<float>(), value[1].get<float>(), value[2].get<float>());
}

// A whole number that fits an int, also when written as 4.0.
inline bool IsWholeInt(const json& value) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned())
            return value.get<std::uint64_t>() <=
                   static_cast<std::uint64_t>(std::numeric_limits<int>::max());
        const auto v = value.get<std::int64_t>();
        return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
    }
    if (value.is_number_float()) {
        const double v = value.get<double>();
        return std::isfinite(v) && std::floor(v) == v && v >= std::numeric_limits<int>::min() &&
               v <= std::numeric_limits<int>::max();
    }
    return false;
}

// A component node's members, for lookups by declared field name. Every declared field of a
// type is looked up in every component of it, and most fields are left out, so a short list
// compared by length first beats the document's ordered map (a string compare per level).
// Larger nodes fall back to the map. Each key a lookup found is marked: the rest are unknown.
class NodeFields {
public:
    static constexpr std::size_t kListed = 24;  // nodes with more members use the map

    explicit NodeFields(const json& node) : _node(node) {
        if (node.size() > kListed) return;
        for (auto it = node.begin(); it != node.end(); ++it)
            _entries[_count++] = Entry{it.key(), &*it, false};
    }
    NodeFields(const NodeFields&) = delete;
    NodeFields& operator=(const NodeFields&) = delete;

    const json* Find(std::string_view name) {
        if (!Listed()) {
            auto it = _node.find(name);
            return it == _node.end() ? nullptr : &*it;
        }
        for (std::size_t i = 0; i < _count; ++i) {
            Entry& e = _entries[i];
            if (e.key.size() == name.size() && e.key == name) {
                e.found = true;
                return e.value;
            }
        }
        return nullptr;
    }
    // Whether the members are listed, so Found() answers.
    bool Listed() const { return _count == _node.size(); }
    // Whether a lookup found member `index` (in the node's order).
    bool Found(std::size_t index) const { return _entries[index].found; }

private:
    struct Entry {
        std::string_view key;
        const json* value = nullptr;
        bool found = false;
    };
    const json& _node;
    std::array<Entry, kListed> _entries;
    std::size_t _count = 0;
};

// What the structure pass finds --------------------------------------------------------------

using Scale = std::array<double, 3>;  // x, y, z
constexpr Scale kUnitScale{1.0, 1.0, 1.0};

// An object of the document, as found by the structure pass.
struct ObjectEntry {
    std::string path;
    std::vector<const std::string*> componentTypes;  // registered types only, in the document
};

// A component of the document with its registered type.
struct ComponentEntry {
    const json* node = nullptr;
    std::string path;
    std::string typeName;
};

// The keys of an object, found in one pass over its members (lookups by name on every
// object showed up in load-time profiles).
struct ObjectKeys {
    enum Key { kId, kName, kTag, kLayer, kActive, kSurviveReload, kPosition, kRotation, kScale,
               kComponents, kChildren, kCount };
    static constexpr std::string_view kNames[kCount] = {
        "id",       "name",     "tag",   "layer",      "active",  "surviveReload",
        "position", "rotation", "scale", "components", "children"};
    const json* values[kCount] = {};

    static int KeyOf(std::string_view key) {
        for (int i = 0; i < kCount; ++i)
            if (kNames[i] == key) return i;
        return -1;
    }
    explicit ObjectKeys(const json& object) {
        for (auto it = object.begin(); it != object.end(); ++it) {
            const int k = KeyOf(it.key());
            if (k >= 0) values[k] = &*it;
        }
    }
    const json* operator[](Key k) const { return values[k]; }
};

// The load context -------------------------------------------------------------------------------

// One load of a document: the faults it adds, and what the checking passes found that the
// later passes and the build use. Faults are said against the override that set a value, or
// else the file.
class Load {
public:
    Load(const ComponentRegistry& registry, const Scene& scene, Faults& faults,
         std::string source)
        : _registry(registry), _faults(faults), _source(std::move(source)),
          _layers(scene.Layers()) {}

    const ComponentRegistry& Registry() const { return _registry; }

    void FaultText(const std::string& path, std::string field, std::string value,
                   std::string expected) {
        _faults.Add(platform::Fault{SourceOf(path), path, std::move(field), std::move(value),
                                    std::move(expected)});
    }
    void Fault(const std::string& path, std::string field, const json& value,
               std::string expected) {
        FaultText(path, std::move(field), ValueText(value), std::move(expected));
    }
    std::size_t FaultCount() const { return _faults.Count(); }

    // Overrides (SceneLoaderOverrides.cpp).

    // A field as it was before an override wrote it (absent: nullopt).
    struct Overwritten {
        json* object;  // a component, or a band's values for one type
        std::string field;
        std::optional<json> before;
    };
    // Writes the overrides into the document, noting in `undo` what each overwrote so the
    // document can be put back; refused overrides are faults.
    void ApplyOverrides(json& document, const std::vector<FieldOverride>& overrides,
                        std::vector<Overwritten>& undo);

    // Structure pass (SceneLoaderStructure.cpp).

    void CheckTop(const json& document);
    void ReadLayers(const json& document);
    void ReadAssets(const json& document);
    void ReadObjectList(const json& document, const char* list, bool templates);
    void CheckRequirements();

    // Field checks (SceneLoaderChecks.cpp).

    void ValidateComponents();
    void CheckNeededReferences();

    // Level bands (SceneLoaderBands.cpp).

    void ReadLevelBands(const json& document);
    const std::vector<LevelBand>& Bands() const { return _bands; }
    // The JSON path of band `index`'s values for `type`.
    static std::string BandPath(std::size_t index, const std::string& type) {
        return Child(Child(Child("/levelBands", index), "set"), type);
    }

    // What the passes found.

    const ObjectEntry* FindId(const std::string& id) const {
        auto it = _ids.find(id);
        return it == _ids.end() ? nullptr : &it->second;
    }
    const LayerTable& Layers() const { return _layers; }
    bool HasAsset(const std::string& section, const std::string& name) const {
        auto it = _assets.find(section);
        return it != _assets.end() && it->second.count(name) != 0;
    }
    const std::map<std::string, std::map<std::string, std::shared_ptr<void>>>& Assets() const {
        return _assets;
    }
    std::shared_ptr<void> Asset(const std::string& section, const std::string& name) const {
        auto it = _assets.find(section);
        if (it == _assets.end()) return nullptr;
        auto a = it->second.find(name);
        return a == it->second.end() ? nullptr : a->second;
    }
    const std::vector<std::pair<int, std::string>>& LayerDefinitions() const {
        return _layerDefinitions;
    }
    const std::vector<ComponentEntry>& Components() const { return _components; }

private:
    // Overrides.
    std::optional<json> OverrideValue(const FieldOverride& o, const std::string& source);
    void WriteOverride(json& component, const std::string& path, const FieldOverride& o,
                       const json& value, const std::string& source, std::vector<Overwritten>& undo);
    void WriteOverrideToBands(json& document, const FieldOverride& o, const json& value,
                              std::vector<Overwritten>& undo);
    void RefuseOverride(const std::string& source, std::string field, std::string value,
                        std::string expected);

    // Structure pass.
    void ReadObject(const json& object, const std::string& path, bool isTemplate, bool isRoot,
                    const Scale& parentScale);
    ObjectEntry& ClaimId(const json& object, const std::string& path, ObjectEntry& scratch);
    void CheckObjectKey(const std::string& path, const std::string& key, const json& value,
                        bool isTemplate, bool isRoot, const Scale& parentScale, Scale& scale);
    void ReadComponents(const json& components, const std::string& path, bool isTemplate,
                        ObjectEntry& entry);
    void CheckScale(const std::string& path, const json& value, const Scale& parentScale,
                    Scale& scale);

    // Field checks.
    void CheckNeededReference(const ComponentEntry& c, Component& prototype,
                                 const std::string& name);

    // Level bands.
    bool ReadBandLevels(const json& band, const std::string& path, bool isLast,
                        long long& previousLast, LevelBand& parsed);
    void ReadBandValues(const json& set, std::size_t index, LevelBand& parsed);

    // The override that set the value at `path` or at a field holding it (an element of a
    // list the override wrote), else the file.
    const std::string& SourceOf(const std::string& path) const;

    const ComponentRegistry& _registry;
    Faults& _faults;
    std::string _source;
    std::unordered_map<std::string, std::string> _overrideSources;  // JSON path -> override
    LayerTable _layers;
    std::vector<std::pair<int, std::string>> _layerDefinitions;
    std::unordered_map<std::string, ObjectEntry> _ids;
    std::vector<ComponentEntry> _components;
    std::set<std::string, std::less<>> _sceneTypes;  // types on non-template objects
    std::map<std::string, std::map<std::string, std::shared_ptr<void>>> _assets;
    std::vector<LevelBand> _bands;
};

// Checks one component's values against its declared fields (SceneLoaderChecks.cpp). It
// visits the type's prototype, so nothing of the scene is touched; reference checks point the
// prototype's reference at other prototypes and clear it again.
class FieldChecker final : public FieldVisitor {
public:
    FieldChecker(Load& load, const json& node, const std::string& path)
        : _load(load), _node(node), _fields(node), _path(path) {
        _declared.reserve(32);
    }

    // The names of the fields visited so far.
    const std::vector<std::string_view>& Declared() const { return _declared; }
    // Whether member `index` of the node (in its order) is a field visited so far.
    bool IsDeclared(std::size_t index, std::string_view key) const {
        if (_fields.Listed()) return _fields.Found(index);
        return std::find(_declared.begin(), _declared.end(), key) != _declared.end();
    }

    void Visit(const FieldInfo& info, bool&) override;
    void Visit(const FieldInfo& info, int&) override;
    void Visit(const FieldInfo& info, float&) override;
    void Visit(const FieldInfo& info, std::string&) override;
    void Visit(const FieldInfo& info, Vec2&) override;
    void Visit(const FieldInfo& info, Vec3&) override;
    void Visit(const FieldInfo& info, Vec4&) override;
    void Visit(const FieldInfo& info, std::vector<float>&) override;
    void Visit(const FieldInfo& info, std::vector<Vec3>&) override;
    void Visit(const FieldInfo& info, LayerMask&) override;
    void Visit(const FieldInfo& info, RefBase& ref) override;
    void Visit(const FieldInfo& info, RefListBase& list) override;
    void Visit(const FieldInfo& info, AssetRefBase& asset) override;
    void VisitEnum(const FieldInfo& info, int&) override;

private:
    const json* Find(const FieldInfo& info);
    std::string FieldPath(const FieldInfo& info) const { return Child(_path, info.name); }
    void Bad(const FieldInfo& info, const json& value, std::string expected);
    void CheckRange(const FieldInfo& info, const json& value, bool whole);
    void Vector(const FieldInfo& info, std::size_t minSize, std::size_t maxSize);
    void CheckRef(const FieldInfo& info, const std::string& path, const json& value, RefBase& ref);

    Load& _load;
    const json& _node;
    NodeFields _fields;
    const std::string& _path;
    std::vector<std::string_view> _declared;
};

// Building (SceneLoaderBuild.cpp) ---------------------------------------------------------------

// Builds a checked document's objects and templates into a scene that is loading.
class Builder {
public:
    Builder(const Load& load, const ComponentRegistry& registry, Scene& scene)
        : _load(load), _registry(registry), _scene(scene) {}

    // Layers, level bands and assets first, then every object, then every field.
    void Build(const json& document);
    // The component built from a component node of the document, or null.
    Component* Built(const json* node) const;

private:
    void BuildObject(const json& node, Transform* parent, bool isTemplate);
    void AddComponents(const json& components, SceneObject& object);

    const Load& _load;
    const ComponentRegistry& _registry;
    Scene& _scene;
    std::unordered_map<std::string, SceneObject*> _objects;  // this load's ids only
    std::vector<std::pair<Component*, const json*>> _components;
    mutable std::unordered_map<const json*, Component*> _byNode;  // filled by Built()
};

// Cross-field rules of the registry, on a scratch build of a document with no faults so far
// (SceneLoaderRules.cpp).
void RunValueChecks(Load& load, const ComponentRegistry& registry, const json& document);

}  // namespace platform::detail
