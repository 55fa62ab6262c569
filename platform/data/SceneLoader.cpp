// Scene loading: parse, apply overrides, validate everything (collecting faults), then build.
// Sections: helpers; the load context; overrides; structure pass (objects, ids, layers,
// assets); field validation; building; public entry points.
#include "platform/data/SceneLoader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/core/Ref.h"
#include "platform/data/AssetLibrary.h"
#include "platform/core/Scene.h"
#include "platform/data/JsonLimits.h"
#include "platform/data/LevelBands.h"

namespace platform {

namespace {

using json = nlohmann::json;

// Helpers -------------------------------------------------------------------------------------

constexpr std::size_t kMaxValueText = 80;  // longer values are cut in messages
constexpr std::string_view kFloatBoundText = "within -3.4e38 ... 3.4e38";  // float's reach

std::string ValueText(const json& value) {
    // Bytes that are not UTF-8 (only an override's plain text can hold them) are shown as
    // U+FFFD rather than thrown as an error.
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() > kMaxValueText) text = text.substr(0, kMaxValueText - 3) + "...";
    return text;
}

std::string Number(double value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string Child(const std::string& path, std::string_view key) {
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
std::string Child(const std::string& path, std::size_t index) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
    return Child(path, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

bool IsVector(const json& value, std::size_t size) {
    if (!value.is_array() || value.size() != size) return false;
    for (const json& v : value)
        if (!v.is_number()) return false;
    return true;
}

// A number that single precision holds without turning into infinity.
bool FitsFloat(const json& value) {
    if (!value.is_number()) return false;
    const double v = value.get<double>();
    return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max();
}

// Every number of the array fits a float and, when `range` is given, lies in it.
bool AllFit(const json& array, const std::optional<Range>& range) {
    for (const json& v : array) {
        if (!FitsFloat(v)) return false;
        const double d = v.get<double>();
        if (range && (d < range->min || d > range->max)) return false;
    }
    return true;
}

Vec3 ReadVec3(const json& value) {
    return Vec3(value[0].get<float>(), value[1].get<float>(), value[2].get<float>());
}

// A whole number that fits an int, also when written as 4.0.
bool IsWholeInt(const json& value) {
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

// The override's text as JSON, or else as a plain string; nullopt when it is JSON nested
// beyond the depth limit.
std::optional<json> ParseOverrideValue(const std::string& text) {
    json value;
    if (const auto fault = ParseJson(text, value)) {
        if (fault->tooDeep) return std::nullopt;
        return json(text);
    }
    return value;
}

// Whether `text` is UTF-8, as every string of a scene file is.
bool IsUtf8(const std::string& text) {
    try {
        (void)json(text).dump();
        return true;
    } catch (const json::type_error&) {
        return false;
    }
}

// `text` cut to the length of a value shown in a message.
std::string CutText(std::string_view text) {
    if (text.size() <= kMaxValueText) return std::string(text);
    return std::string(text.substr(0, kMaxValueText - 3)) + "...";
}

std::string RangeText(const FieldInfo& info) {
    return Number(info.min) + " ... " + Number(info.max);
}
std::string RangeText(const Range& range) { return Number(range.min) + " ... " + Number(range.max); }

std::string EnumChoices(const FieldInfo& info) {
    std::string text;
    for (int i = 0; i < info.enumCount; ++i) {
        if (i > 0) text += i + 1 == info.enumCount ? " or " : ", ";
        text += Quoted(info.enumNames[i]);
    }
    return text;
}

int EnumIndex(const FieldInfo& info, const std::string& name) {
    for (int i = 0; i < info.enumCount; ++i)
        if (name == info.enumNames[i]) return i;
    return -1;
}

// Edits (insertions, deletions, substitutions) that turn `a` into `b`.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// "unknown field of T; did you mean "_x"?" with the declared name nearest to `key`, when one
// is near enough to be a misspelling (at most a third of its letters differ).
std::string UnknownFieldText(std::string_view key, const std::string& typeName,
                             const std::vector<std::string_view>& declared) {
    std::string text = "unknown field of " + typeName;
    std::string_view nearest;
    std::size_t best = std::numeric_limits<std::size_t>::max();
    for (std::string_view name : declared) {
        const std::size_t d = EditDistance(key, name);
        if (d < best) {
            best = d;
            nearest = name;
        }
    }
    if (!nearest.empty() && best <= std::max<std::size_t>(2, nearest.size() / 3))
        text += "; did you mean " + Quoted(nearest) + "?";
    return text;
}

// The load context -----------------------------------------------------------------------------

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
const std::vector<std::string_view> kTopKeys = {"layers", "assets", "objects", "templates", "levelBands"};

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

    // Overrides ----------------------------------------------------------------------------

    // A field as it was before an override wrote it (absent: nullopt).
    struct Overwritten {
        json* component;
        std::string field;
        std::optional<json> before;
    };
    // When set, every override notes here what it overwrote, so the document can be put back.
    std::vector<Overwritten>* _undo = nullptr;

    void ApplyOverrides(json& document, const std::vector<FieldOverride>& overrides) {
        for (const FieldOverride& o : overrides) {
            const std::string source = SceneLoader::DescribeOverride(o);
            auto refuse = [&](std::string field, std::string value, std::string expected) {
                _faults.Add(platform::Fault{source, "", std::move(field), std::move(value),
                                            std::move(expected)});
            };
            if (!_registry.Has(o.component)) {
                refuse("component", Quoted(o.component), "a registered component type");
                continue;
            }
            if (o.field.empty() || o.field == "type") {
                refuse("field", Quoted(o.field), "a field of " + o.component);
                continue;
            }
            // Refused like a file: the value is copied and printed recursively.
            const std::optional<json> parsed = ParseOverrideValue(o.valueText);
            if (!parsed) {
                refuse("value", CutText(o.valueText),
                       "a value nested at most " + std::to_string(kMaxJsonDepth) +
                           " levels deep (arrays and objects)");
                continue;
            }
            const json& value = *parsed;
            if (value.is_string() && !IsUtf8(value.get_ref<const std::string&>())) {
                refuse("value", CutText(o.valueText), "JSON, or else text in UTF-8");
                continue;
            }
            int matches = 0;
            auto visit = [&](auto& self, json& object, const std::string& path) -> void {
                if (!object.is_object()) return;
                auto id = object.find("id");
                const bool idMatches =
                    o.objectId.empty() ||
                    (id != object.end() && id->is_string() && id->get<std::string>() == o.objectId);
                auto components = object.find("components");
                if (idMatches && components != object.end() && components->is_array()) {
                    for (std::size_t i = 0; i < components->size(); ++i) {
                        json& c = (*components)[i];
                        if (!c.is_object()) continue;
                        auto type = c.find("type");
                        if (type == c.end() || !type->is_string() ||
                            type->get<std::string>() != o.component)
                            continue;
                        if (_undo) {
                            auto was = c.find(o.field);
                            _undo->push_back({&c, o.field,
                                              was == c.end() ? std::nullopt
                                                             : std::optional<json>(*was)});
                        }
                        c[o.field] = value;
                        _overrideSources[Child(Child(Child(path, "components"), i), o.field)] =
                            source;
                        ++matches;
                    }
                }
                auto children = object.find("children");
                if (children != object.end() && children->is_array())
                    for (std::size_t i = 0; i < children->size(); ++i)
                        self(self, (*children)[i], Child(Child(path, "children"), i));
            };
            for (const char* list : {"objects", "templates"}) {
                auto it = document.find(list);
                if (it == document.end() || !it->is_array()) continue;
                for (std::size_t i = 0; i < it->size(); ++i)
                    visit(visit, (*it)[i], Child(std::string("/") + list, i));
            }
            // An override is the designer's word for this run: it wins over the level bands too.
            if (auto bands = document.find("levelBands"); bands != document.end() && bands->is_array())
                for (json& band : *bands) {
                    if (!band.is_object()) continue;
                    auto set = band.find("set");
                    if (set == band.end() || !set->is_object()) continue;
                    auto values = set->find(o.component);
                    if (values == set->end() || !values->is_object() || !values->contains(o.field)) continue;
                    (*values)[o.field] = value;
                }
            if (matches == 0) {
                if (o.objectId.empty())
                    refuse("component", Quoted(o.component),
                           "a component type the scene has (it has no " + o.component + ")");
                else
                    refuse("objectId", Quoted(o.objectId),
                           "the id of an object with a " + o.component + " component");
            }
        }
    }

    // Structure pass -----------------------------------------------------------------------

    void CheckTop(const json& document) {
        for (const auto& [key, value] : document.items()) {
            if (std::find(kTopKeys.begin(), kTopKeys.end(), key) == kTopKeys.end())
                Fault(Child("", key), key, value,
                      "one of the keys \"layers\", \"assets\", \"objects\", \"templates\", \"levelBands\"");
        }
    }

    void ReadLayers(const json& document) {
        auto it = document.find("layers");
        if (it == document.end()) return;
        if (!it->is_object()) {
            Fault("/layers", "layers", *it, "an object of layer names and indices");
            return;
        }
        std::map<int, std::string> used;
        for (const auto& [name, index] : it->items()) {
            const std::string path = Child("/layers", name);
            if (name.empty()) {
                Fault(path, name, index, "a non-empty layer name");
                continue;
            }
            if (!IsWholeInt(index) || index.get<double>() < 0 ||
                index.get<double>() >= LayerTable::kMaxLayers) {
                Fault(path, name, index, "a layer index in 0 ... 31");
                continue;
            }
            const int i = static_cast<int>(index.get<double>());
            auto [slot, inserted] = used.emplace(i, name);
            if (!inserted) {
                Fault(path, name, index, "an index no other layer uses (" + Quoted(slot->second) +
                                             " has it)");
                continue;
            }
            _layers.Define(i, name);
            _layerDefinitions.emplace_back(i, name);
        }
    }

    void ReadAssets(const json& document) {
        auto it = document.find("assets");
        if (it == document.end()) return;
        if (!it->is_object()) {
            Fault("/assets", "assets", *it, "an object of asset sections");
            return;
        }
        for (const auto& [section, assets] : it->items()) {
            const std::string sectionPath = Child("/assets", section);
            const ComponentRegistry::AssetKind* kind = _registry.FindAssetSection(section);
            if (!kind) {
                FaultText(sectionPath, section, "", "a known asset section");
                continue;
            }
            if (!assets.is_object()) {
                Fault(sectionPath, section, assets, "an object of named assets");
                continue;
            }
            auto& parsed = _assets[section];
            for (const auto& [name, value] : assets.items()) {
                const std::string path = Child(sectionPath, name);
                const std::size_t before = _faults.Count();
                std::shared_ptr<void> asset = kind->parser(value, path, _faults);
                if (!asset && _faults.Count() == before)
                    Fault(path, name, value, "a valid " + section + " asset");
                parsed[name] = std::move(asset);  // the name exists even when its asset failed
            }
        }
    }

    void ReadObjectList(const json& document, const char* list, bool templates) {
        auto it = document.find(list);
        if (it == document.end()) return;
        const std::string path = std::string("/") + list;
        if (!it->is_array()) {
            Fault(path, list, *it, "an array of objects");
            return;
        }
        for (std::size_t i = 0; i < it->size(); ++i)
            ReadObject((*it)[i], Child(path, i), templates, true, kUnitScale);
    }

    // `parentScale` is the product of the scales of the object's parents, axis by axis.
    void ReadObject(const json& object, const std::string& path, bool isTemplate, bool isRoot,
                    const Scale& parentScale) {
        if (!object.is_object()) {
            Fault(path, "", object, "an object");
            return;
        }
        // Ids first, so the entry is filled in place; duplicates keep the first object's entry.
        Scale scale = parentScale;  // this object's, once its own scale checked out
        ObjectEntry scratch;
        ObjectEntry* entry = &scratch;
        auto id = object.find("id");
        if (id != object.end() && id->is_string() && !id->get_ref<const std::string&>().empty()) {
            auto [slot, inserted] = _ids.try_emplace(id->get_ref<const std::string&>());
            if (inserted)
                entry = &slot->second;
            else
                Fault(Child(path, "id"), "id", *id,
                      "an id no other object uses (" + slot->second.path + " has it)");
        }
        entry->path = path;

        for (auto it = object.begin(); it != object.end(); ++it) {
            const std::string& key = it.key();
            const json& value = *it;
            // Only faults need the key's path; most objects have none.
            struct LazyPath {
                const std::string& path;
                const std::string& key;
                operator std::string() const { return Child(path, key); }
            } keyPath{path, key};
            switch (ObjectKeys::KeyOf(key)) {
            case ObjectKeys::kId:
                if (!value.is_string() || value.get_ref<const std::string&>().empty())
                    Fault(keyPath, key, value, "a non-empty string");
                break;
            case ObjectKeys::kName:
            case ObjectKeys::kTag:
                if (!value.is_string()) Fault(keyPath, key, value, "a string");
                break;
            case ObjectKeys::kLayer:
                if (!value.is_string())
                    Fault(keyPath, key, value, "a layer name");
                else if (_layers.IndexOf(value.get_ref<const std::string&>()) < 0)
                    Fault(keyPath, key, value, "a layer name defined in \"layers\"");
                break;
            case ObjectKeys::kActive:
                if (!value.is_boolean()) Fault(keyPath, key, value, "true or false");
                break;
            case ObjectKeys::kSurviveReload:
                if (!value.is_boolean())
                    Fault(keyPath, key, value, "true or false");
                else if (value.get<bool>() && (!isRoot || isTemplate))
                    Fault(keyPath, key, value, "false (only root objects of \"objects\" survive "
                                               "a reload)");
                break;
            case ObjectKeys::kPosition:
                if (!IsVector(value, 3))
                    Fault(keyPath, key, value, "an array of 3 numbers");
                else if (!AllFit(value, kCoordinateRange))
                    Fault(keyPath, key, value,
                          "an array of 3 numbers in " + RangeText(kCoordinateRange));
                break;
            case ObjectKeys::kRotation:
                if (!IsVector(value, 3))
                    Fault(keyPath, key, value, "an array of 3 numbers");
                else if (!AllFit(value, std::nullopt))
                    Fault(keyPath, key, value,
                          "an array of 3 numbers " + std::string(kFloatBoundText));
                break;
            case ObjectKeys::kScale:
                if (!IsVector(value, 3))
                    Fault(keyPath, key, value, "an array of 3 numbers");
                else
                    CheckScale(keyPath, value, parentScale, scale);
                break;
            case ObjectKeys::kComponents:
            case ObjectKeys::kChildren:
                if (!value.is_array()) Fault(keyPath, key, value, "an array of objects");
                break;
            default:
                Fault(keyPath, key, value, "a key of an object (id, name, tag, layer, active, "
                                           "surviveReload, position, rotation, scale, "
                                           "components, children)");
            }
        }

        auto components = object.find("components");
        if (components != object.end() && components->is_array()) {
            for (std::size_t i = 0; i < components->size(); ++i) {
                const json& c = (*components)[i];
                const std::string cPath = Child(Child(path, "components"), i);
                if (!c.is_object()) {
                    Fault(cPath, "", c, "a component object with a \"type\"");
                    continue;
                }
                auto type = c.find("type");
                if (type == c.end()) {
                    FaultText(cPath, "type", "", "a \"type\" naming a registered component type");
                    continue;
                }
                if (!type->is_string() || !_registry.Has(type->get_ref<const std::string&>())) {
                    Fault(Child(cPath, "type"), "type", *type, "a registered component type");
                    continue;
                }
                auto enabled = c.find("enabled");
                if (enabled != c.end() && !enabled->is_boolean())
                    Fault(Child(cPath, "enabled"), "enabled", *enabled, "true or false");
                const std::string& typeName = type->get_ref<const std::string&>();
                entry->componentTypes.push_back(&typeName);
                _components.push_back(ComponentEntry{&c, cPath, typeName});
                if (!isTemplate) _sceneTypes.insert(typeName);
            }
        }

        auto children = object.find("children");
        if (children != object.end() && children->is_array())
            for (std::size_t i = 0; i < children->size(); ++i)
                ReadObject((*children)[i], Child(Child(path, "children"), i), isTemplate, false,
                           scale);
    }

    // A scale's numbers, and their products with the parents' scales, are 0 or kMinScale ...
    // kMaxScale in size. `scale` becomes the object's product when both hold; otherwise it
    // stays the parents' so that one fault does not repeat on every child.
    void CheckScale(const std::string& path, const json& value, const Scale& parentScale,
                    Scale& scale) {
        auto fits = [](double s) {
            const double size = std::fabs(s);
            return size == 0.0 || (size >= kMinScale && size <= kMaxScale);
        };
        auto bounds = [] {
            return "0 or " + Number(kMinScale) + " ... " + Number(kMaxScale) +
                   " in size (either sign)";
        };
        if (!AllFit(value, std::nullopt) || !fits(value[0].get<double>()) ||
            !fits(value[1].get<double>()) || !fits(value[2].get<double>())) {
            Fault(path, "scale", value, "an array of 3 numbers, each " + bounds());
            return;
        }
        Scale product;
        for (int axis = 0; axis < 3; ++axis) {
            product[axis] = parentScale[axis] * value[axis].get<double>();
            if (!fits(product[axis])) {
                Fault(path, "scale", value,
                      "a scale that times its parents' scales stays " + bounds() +
                          " on each axis (it is " + Number(product[axis]) + " along " +
                          "xyz"[axis] + ")");
                return;
            }
        }
        scale = product;
    }

    void CheckRequirements() {
        for (const ComponentRegistry::Requirement& r : _registry.Requirements()) {
            if (_sceneTypes.count(r.typeName)) continue;
            if (r.stillNeeded && r.stillNeeded()) FaultText("", "", "", "the scene has no " + r.typeName);
        }
    }

    // Field validation ---------------------------------------------------------------------

    void ValidateComponents();
    void CheckNeededReferences();
    void ReadLevelBands(const json& document);
    const std::vector<LevelBand>& Bands() const { return _bands; }
    // The JSON path of band `index`'s values for `type`.
    static std::string BandPath(std::size_t index, const std::string& type) {
        return Child(Child(Child("/levelBands", index), "set"), type);
    }

    const ObjectEntry* FindId(const std::string& id) const {
        auto it = _ids.find(id);
        return it == _ids.end() ? nullptr : &it->second;
    }
    const LayerTable& Layers() const { return _layers; }
    bool HasAsset(const std::string& section, const std::string& name) const {
        auto it = _assets.find(section);
        return it != _assets.end() && it->second.count(name) != 0;
    }
    const std::map<std::string, std::map<std::string, std::shared_ptr<void>>>& Assets() const { return _assets; }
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
    std::size_t FaultCount() const { return _faults.Count(); }

private:
    // The override that set the value at `path` or at a field holding it (an element of a
    // list the override wrote), else the file.
    const std::string& SourceOf(const std::string& path) const {
        if (_overrideSources.empty()) return _source;
        for (std::string_view at = path; !at.empty(); at = at.substr(0, at.rfind('/'))) {
            auto it = _overrideSources.find(std::string(at));
            if (it != _overrideSources.end()) return it->second;
            if (at.rfind('/') == std::string_view::npos) break;
        }
        return _source;
    }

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

// Checks one component's values against its declared fields. It visits the type's
// prototype, so nothing of the scene is touched; reference checks point the prototype's
// reference at other prototypes and clear it again.
class FieldChecker final : public FieldVisitor {
public:
    FieldChecker(Load& load, const json& node, const std::string& path)
        : _load(load), _node(node), _path(path) {}

    const std::vector<std::string_view>& Declared() const { return _declared; }

    void Visit(const FieldInfo& info, bool&) override {
        if (const json* v = Find(info); v && !v->is_boolean()) Bad(info, *v, "true or false");
    }
    void Visit(const FieldInfo& info, int&) override {
        const json* v = Find(info);
        if (!v) return;
        if (!IsWholeInt(*v)) {
            Bad(info, *v, info.hasRange ? "a whole number in " + RangeText(info) : "a whole number");
            return;
        }
        CheckRange(info, *v, true);
    }
    void Visit(const FieldInfo& info, float&) override {
        const json* v = Find(info);
        if (!v) return;
        // A number beyond float's reach would load as infinity.
        if (!FitsFloat(*v)) {
            Bad(info, *v, info.hasRange ? "a number in " + RangeText(info) : "a number");
            return;
        }
        CheckRange(info, *v, false);
    }
    void Visit(const FieldInfo& info, std::string&) override {
        if (const json* v = Find(info); v && !v->is_string()) Bad(info, *v, "a string");
    }
    void Visit(const FieldInfo& info, Vec2&) override { Vector(info, 2, 2); }
    void Visit(const FieldInfo& info, Vec3&) override { Vector(info, 3, 3); }
    void Visit(const FieldInfo& info, Vec4&) override {
        // Vec4 fields are colours: each channel lies in 0 ... 1 unless the field says otherwise.
        if (info.hasRange) {
            Vector(info, 3, 4);
            return;
        }
        FieldInfo colour = info;
        colour.hasRange = true;
        colour.min = 0.0;
        colour.max = 1.0;
        Vector(colour, 3, 4);
    }
    void Visit(const FieldInfo& info, std::vector<float>&) override {
        const json* v = Find(info);
        if (!v) return;
        bool ok = v->is_array();
        if (ok)
            for (const json& e : *v) ok = ok && e.is_number();
        if (!ok)
            Bad(info, *v, "an array of numbers");
        else if (!AllFit(*v, RangeOf(info)))
            Bad(info, *v, "an array of numbers " + NumbersBound(info));
    }
    void Visit(const FieldInfo& info, std::vector<Vec3>&) override {
        const json* v = Find(info);
        if (!v) return;
        bool ok = v->is_array();
        if (ok)
            for (const json& e : *v) ok = ok && IsVector(e, 3);
        if (!ok) {
            Bad(info, *v, "an array of [x, y, z] arrays");
            return;
        }
        for (const json& e : *v) ok = ok && AllFit(e, RangeOf(info));
        if (!ok) Bad(info, *v, "an array of [x, y, z] arrays of numbers " + NumbersBound(info));
    }
    void Visit(const FieldInfo& info, LayerMask&) override {
        const json* v = Find(info);
        if (!v) return;
        if (v->is_string() && v->get_ref<const std::string&>() == "Everything") return;
        if (!v->is_array()) {
            Bad(info, *v, "an array of layer names, or \"Everything\"");
            return;
        }
        for (std::size_t i = 0; i < v->size(); ++i) {
            const json& e = (*v)[i];
            if (!e.is_string() || _load.Layers().IndexOf(e.get_ref<const std::string&>()) < 0)
                _load.Fault(Child(FieldPath(info), i), info.name, e,
                            "a layer name defined in \"layers\"");
        }
    }
    void Visit(const FieldInfo& info, RefBase& ref) override {
        if (const json* v = Find(info)) CheckRef(info, FieldPath(info), *v, ref);
    }
    void Visit(const FieldInfo& info, RefListBase& list) override {
        const json* v = Find(info);
        if (!v) return;
        if (!v->is_array()) {
            Bad(info, *v, "an array of object ids");
            return;
        }
        const std::size_t size = list.Size();
        list.Resize(std::max<std::size_t>(size, 1));
        for (std::size_t i = 0; i < v->size(); ++i)
            CheckRef(info, Child(FieldPath(info), i), (*v)[i], list.At(0));
        list.At(0).Assign(nullptr);
        list.Resize(size);
    }
    void Visit(const FieldInfo& info, AssetRefBase& asset) override {
        const json* v = Find(info);
        if (!v || v->is_null()) return;
        const ComponentRegistry::AssetKind* kind = _load.Registry().FindAssetKind(asset.Kind());
        if (!kind) {
            Bad(info, *v, "no asset at all (no asset kind is registered for this field)");
            return;
        }
        if (!v->is_string() || !_load.HasAsset(kind->section, v->get<std::string>()))
            Bad(info, *v, "the name of an asset in \"assets\"/" + Quoted(kind->section));
    }
    void VisitEnum(const FieldInfo& info, int&) override {
        const json* v = Find(info);
        if (!v) return;
        if (!v->is_string() || EnumIndex(info, v->get<std::string>()) < 0)
            Bad(info, *v, "one of " + EnumChoices(info));
    }

private:
    const json* Find(const FieldInfo& info) {
        _declared.push_back(info.name);
        auto it = _node.find(info.name);
        return it == _node.end() ? nullptr : &*it;
    }
    std::string FieldPath(const FieldInfo& info) const { return Child(_path, info.name); }
    void Bad(const FieldInfo& info, const json& value, std::string expected) {
        _load.Fault(FieldPath(info), info.name, value, std::move(expected));
    }
    void CheckRange(const FieldInfo& info, const json& value, bool whole) {
        if (!info.hasRange) return;
        const double v = value.get<double>();
        if (v < info.min || v > info.max)
            Bad(info, value, std::string(whole ? "a whole number" : "a number") + " in " +
                                 RangeText(info));
    }
    // For vectors and lists a declared range holds for every number; without one, each
    // number must still fit single precision (infinity would reach physics and rendering).
    static std::optional<Range> RangeOf(const FieldInfo& info) {
        if (!info.hasRange) return std::nullopt;
        return Range{info.min, info.max};
    }
    static std::string NumbersBound(const FieldInfo& info) {
        return info.hasRange ? "in " + RangeText(info) : std::string(kFloatBoundText);
    }
    void Vector(const FieldInfo& info, std::size_t minSize, std::size_t maxSize) {
        const json* v = Find(info);
        if (!v) return;
        auto numbers = [&] {
            return minSize == maxSize ? "an array of " + std::to_string(minSize) + " numbers"
                                      : "an array of " + std::to_string(minSize) + " or " +
                                            std::to_string(maxSize) + " numbers";
        };
        if (!IsVector(*v, minSize) && !IsVector(*v, maxSize))
            Bad(info, *v, numbers());
        else if (!AllFit(*v, RangeOf(info)))
            Bad(info, *v, numbers() + " " + NumbersBound(info));
    }
    void CheckRef(const FieldInfo& info, const std::string& path, const json& value,
                  RefBase& ref) {
        if (value.is_null()) return;
        if (!value.is_string()) {
            _load.Fault(path, info.name, value, "an object id or null");
            return;
        }
        const ObjectEntry* target = _load.FindId(value.get<std::string>());
        if (!target) {
            _load.Fault(path, info.name, value, "the id of an object of the file");
            return;
        }
        bool fits = false;
        const std::string expected = ref.ExpectedName();
        if (expected == "object" || expected == "transform") {
            fits = true;
        } else {
            for (const std::string* type : target->componentTypes) {
                Component* prototype = _load.Registry().Prototype(*type);
                if (prototype && ref.Assign(&prototype->Object())) fits = true;
                ref.Assign(nullptr);
                if (fits) break;
            }
        }
        if (!fits)
            _load.Fault(path, info.name, value,
                        "the id of an object with a " + expected + " component (" +
                            target->path + " has none)");
    }

    Load& _load;
    const json& _node;
    const std::string& _path;
    std::vector<std::string_view> _declared;
};

void Load::ValidateComponents() {
    for (const ComponentEntry& c : _components) {
        Component* prototype = _registry.Prototype(c.typeName);
        FieldChecker checker(*this, *c.node, c.path);
        prototype->DeclareFields(checker);
        for (const auto& [key, value] : c.node->items()) {
            if (key == "type" || key == "enabled") continue;
            const auto& declared = checker.Declared();
            if (std::find(declared.begin(), declared.end(), key) == declared.end())
                Fault(Child(c.path, key), key, value, UnknownFieldText(key, c.typeName, declared));
        }
    }
}

// Finds one reference field of a prototype by name and says what it points at.
class ReferenceFinder final : public PartialFieldVisitor {
public:
    explicit ReferenceFinder(std::string_view name) : _name(name) {}

    bool found = false;
    bool list = false;
    std::string expected;  // "object", "transform" or a component type
    void Visit(const FieldInfo& info, RefBase& ref) override {
        if (_name != info.name) return;
        found = true;
        expected = ref.ExpectedName();
    }
    void Visit(const FieldInfo& info, RefListBase& refs) override {
        if (_name != info.name) return;
        found = true;
        list = true;
        const std::size_t size = refs.Size();
        refs.Resize(size + 1);
        expected = refs.At(size).ExpectedName();
        refs.Resize(size);
    }

private:
    std::string_view _name;
};

// References a component follows without a check must name an object: one left out or null
// would crash the level once it runs, so the file is refused instead, naming the field.
void Load::CheckNeededReferences() {
    for (const ComponentEntry& c : _components) {
        const std::vector<std::string>* needed = _registry.NeededReferences(c.typeName);
        if (!needed) continue;
        Component* prototype = _registry.Prototype(c.typeName);
        for (const std::string& name : *needed) {
            ReferenceFinder finder(name);
            prototype->DeclareFields(finder);
            if (!finder.found) continue;  // a registration fault; the registry's test names it
            const std::string target = finder.expected == "object" || finder.expected == "transform"
                                           ? "the id of an object"
                                           : "the id of an object with a " + finder.expected +
                                                 " component";
            const std::string why = ": " + c.typeName + " cannot work without it";
            const std::string path = Child(c.path, name);
            // A list left out is an empty list, which the component handles; its entries
            // are what it follows.
            auto it = c.node->find(name);
            if (it == c.node->end()) {
                if (!finder.list) FaultText(path, name, "", target + why + " (the field is left out)");
            } else if (it->is_null()) {
                FaultText(path, name, "null", target + why);
            } else if (finder.list && it->is_array()) {
                for (std::size_t i = 0; i < it->size(); ++i)
                    if ((*it)[i].is_null()) FaultText(Child(path, i), name, "null", target + why);
            }
        }
    }
}

// Which declared fields a level band may set: tuning values (switches, numbers, choices).
class TunableFields final : public PartialFieldVisitor {
public:
    std::vector<std::string_view> names;
    void Visit(const FieldInfo& info, bool&) override { names.push_back(info.name); }
    void Visit(const FieldInfo& info, int&) override { names.push_back(info.name); }
    void Visit(const FieldInfo& info, float&) override { names.push_back(info.name); }
    void VisitEnum(const FieldInfo& info, int&) override { names.push_back(info.name); }
    void Visit(const FieldInfo&, AssetRefBase&) override {}
};

void Load::ReadLevelBands(const json& document) {
    auto it = document.find("levelBands");
    if (it == document.end()) return;
    if (!it->is_array()) {
        Fault("/levelBands", "levelBands", *it, "an array of level bands");
        return;
    }
    auto level = [](const json& v) {
        return IsWholeInt(v) && v.get<double>() >= 1 && v.get<double>() <= INT_MAX;
    };
    long long previousLast = 0;  // bands go up in level order without overlapping
    for (std::size_t i = 0; i < it->size(); ++i) {
        const json& band = (*it)[i];
        const std::string path = Child("/levelBands", i);
        if (!band.is_object()) {
            Fault(path, "levelBands", band, "an object with \"firstLevel\", \"lastLevel\" and \"set\"");
            continue;
        }
        for (const auto& [key, value] : band.items())
            if (key != "firstLevel" && key != "lastLevel" && key != "set")
                Fault(Child(path, key), key, value, "one of the keys \"firstLevel\", \"lastLevel\", \"set\"");
        LevelBand parsed;
        auto first = band.find("firstLevel");
        if (first == band.end() || !level(*first)) {
            FaultText(Child(path, "firstLevel"), "firstLevel",
                      first == band.end() ? "" : ValueText(*first), "a whole level number of 1 or more");
            continue;
        }
        parsed.firstLevel = static_cast<int>(first->get<double>());
        if (parsed.firstLevel <= previousLast) {
            Fault(Child(path, "firstLevel"), "firstLevel", *first,
                  "a level after the band before ends (" + std::to_string(previousLast) + ")");
            continue;
        }
        if (auto last = band.find("lastLevel"); last != band.end()) {
            if (!level(*last) || last->get<double>() < parsed.firstLevel) {
                Fault(Child(path, "lastLevel"), "lastLevel", *last,
                      "a whole level number of at least firstLevel (" + std::to_string(parsed.firstLevel) + ")");
                continue;
            }
            parsed.lastLevel = static_cast<int>(last->get<double>());
        } else if (i + 1 != it->size()) {
            FaultText(Child(path, "lastLevel"), "lastLevel", "",
                      "a last level (only the last band may run on to every later level)");
            continue;
        }
        previousLast = parsed.lastLevel;
        auto set = band.find("set");
        if (set == band.end() || !set->is_object()) {
            FaultText(Child(path, "set"), "set", set == band.end() ? "" : ValueText(*set),
                      "an object of component types, each with its fields' values");
            continue;
        }
        for (const auto& [type, values] : set->items()) {
            const std::string typePath = BandPath(i, type);
            Component* prototype = _registry.Prototype(type);
            if (!prototype) {
                FaultText(typePath, type, "", "a registered component type");
                continue;
            }
            if (!values.is_object()) {
                Fault(typePath, type, values, "an object of field values");
                continue;
            }
            // The same checks as the field in an object: kind, tuning range, enum names.
            FieldChecker checker(*this, values, typePath);
            prototype->DeclareFields(checker);
            TunableFields tunable;
            prototype->DeclareFields(tunable);
            for (const auto& [field, value] : values.items()) {
                if (std::find(tunable.names.begin(), tunable.names.end(), field) == tunable.names.end()) {
                    Fault(Child(typePath, field), field, value,
                          "a switch, number or choice field of " + type);
                    continue;
                }
                parsed.values.push_back(FieldOverride{"", type, field, value.dump()});
            }
        }
        _bands.push_back(std::move(parsed));
    }
}

// Building -------------------------------------------------------------------------------------

// Writes a component's values from its JSON object; runs only on validated documents.
class FieldWriter final : public FieldVisitor {
public:
    FieldWriter(const Load& load, const json& node,
                const std::unordered_map<std::string, SceneObject*>& objects,
                const LayerTable& layers)
        : _load(load), _node(node), _objects(objects), _layers(layers) {}

    void Visit(const FieldInfo& info, bool& f) override {
        if (const json* v = Find(info)) f = v->get<bool>();
    }
    void Visit(const FieldInfo& info, int& f) override {
        if (const json* v = Find(info)) f = static_cast<int>(v->get<double>());
    }
    void Visit(const FieldInfo& info, float& f) override {
        if (const json* v = Find(info)) f = v->get<float>();
    }
    void Visit(const FieldInfo& info, std::string& f) override {
        if (const json* v = Find(info)) f = v->get<std::string>();
    }
    void Visit(const FieldInfo& info, Vec2& f) override {
        if (const json* v = Find(info)) f = Vec2((*v)[0].get<float>(), (*v)[1].get<float>());
    }
    void Visit(const FieldInfo& info, Vec3& f) override {
        if (const json* v = Find(info)) f = ReadVec3(*v);
    }
    void Visit(const FieldInfo& info, Vec4& f) override {
        if (const json* v = Find(info))
            f = Vec4(ReadVec3(*v), v->size() == 4 ? (*v)[3].get<float>() : 1.0f);
    }
    void Visit(const FieldInfo& info, std::vector<float>& f) override {
        if (const json* v = Find(info)) f = v->get<std::vector<float>>();
    }
    void Visit(const FieldInfo& info, std::vector<Vec3>& f) override {
        const json* v = Find(info);
        if (!v) return;
        f.clear();
        f.reserve(v->size());
        for (const json& e : *v) f.push_back(ReadVec3(e));
    }
    void Visit(const FieldInfo& info, LayerMask& f) override {
        const json* v = Find(info);
        if (!v) return;
        if (v->is_string()) {
            f = LayerMask::All();
            return;
        }
        f.bits = 0;
        for (const json& e : *v) f.bits |= 1u << _layers.IndexOf(e.get_ref<const std::string&>());
    }
    void Visit(const FieldInfo& info, RefBase& f) override {
        if (const json* v = Find(info)) f.Assign(Target(*v));
    }
    void Visit(const FieldInfo& info, RefListBase& f) override {
        const json* v = Find(info);
        if (!v) return;
        f.Resize(v->size());
        for (std::size_t i = 0; i < v->size(); ++i) f.At(i).Assign(Target((*v)[i]));
    }
    void Visit(const FieldInfo& info, AssetRefBase& f) override {
        const json* v = Find(info);
        if (!v) return;
        if (v->is_null()) {
            f.Assign("", nullptr);
            return;
        }
        const auto* kind = _load.Registry().FindAssetKind(f.Kind());
        const std::string name = v->get<std::string>();
        f.Assign(name, _load.Asset(kind->section, name));
    }
    void VisitEnum(const FieldInfo& info, int& f) override {
        if (const json* v = Find(info)) f = EnumIndex(info, v->get<std::string>());
    }

private:
    const json* Find(const FieldInfo& info) const {
        auto it = _node.find(info.name);
        return it == _node.end() ? nullptr : &*it;
    }
    SceneObject* Target(const json& id) const {
        if (id.is_null()) return nullptr;
        auto it = _objects.find(id.get_ref<const std::string&>());
        return it == _objects.end() ? nullptr : it->second;
    }

    const Load& _load;
    const json& _node;
    const std::unordered_map<std::string, SceneObject*>& _objects;
    const LayerTable& _layers;
};

class Builder {
public:
    Builder(const Load& load, const ComponentRegistry& registry, Scene& scene)
        : _load(load), _registry(registry), _scene(scene) {}

    void Build(const json& document) {
        for (const auto& [index, name] : _load.LayerDefinitions()) _scene.Layers().Define(index, name);
        _scene.Service<LevelBands>().Set(_load.Bands());
        AssetLibrary& library = _scene.Service<AssetLibrary>();
        for (const auto& [section, assets] : _load.Assets())
            for (const auto& [name, asset] : assets) library.Set(section, name, asset);
        for (const char* list : {"objects", "templates"}) {
            auto it = document.find(list);
            if (it == document.end()) continue;
            for (const json& object : *it) BuildObject(object, nullptr, list[0] == 't');
        }
        // Fields are written once every object exists, so references may point forwards.
        for (const auto& [component, node] : _components) {
            FieldWriter writer(_load, *node, _objects, _scene.Layers());
            component->DeclareFields(writer);
        }
    }

private:
    void BuildObject(const json& node, Transform* parent, bool isTemplate) {
        using K = ObjectKeys;
        const ObjectKeys keys(node);
        static const std::string kNoId;
        const std::string& id = keys[K::kId] ? keys[K::kId]->get_ref<const std::string&>() : kNoId;
        std::string name = keys[K::kName] ? keys[K::kName]->get<std::string>() : id;
        SceneObject& object = isTemplate ? _scene.CreateTemplate(std::move(name), parent)
                                         : _scene.CreateObject(std::move(name), parent);
        if (!id.empty()) {
            object.SetId(id);
            _objects[id] = &object;
        }
        if (const json* tag = keys[K::kTag]) object.SetTag(tag->get<std::string>());
        if (const json* layer = keys[K::kLayer])
            object.SetLayer(_scene.Layers().IndexOf(layer->get_ref<const std::string&>()));
        Transform& transform = object.GetTransform();
        if (const json* p = keys[K::kPosition]) transform.SetLocalPosition(ReadVec3(*p));
        if (const json* r = keys[K::kRotation]) transform.SetLocalEulerAngles(ReadVec3(*r));
        if (const json* s = keys[K::kScale]) transform.SetLocalScale(ReadVec3(*s));
        if (const json* s = keys[K::kSurviveReload]; s && s->get<bool>()) object.SetSurvivesReload(true);
        if (const json* components = keys[K::kComponents]) {
            for (const json& c : *components) {
                Component* component = _registry.Add(c["type"].get_ref<const std::string&>(), object);
                if (auto enabled = c.find("enabled"); enabled != c.end() && !enabled->get<bool>())
                    component->SetEnabled(false);
                _components.emplace_back(component, &c);
            }
        }
        if (const json* children = keys[K::kChildren])
            for (const json& child : *children) BuildObject(child, &transform, isTemplate);
        // Set last: while loading no hook runs, and a parent's flag never changes its
        // children's own flags.
        if (const json* active = keys[K::kActive]; active && !active->get<bool>())
            object.SetActive(false);
    }

public:
    // The component built from a component node of the document, or null.
    Component* Built(const json* node) const {
        for (const auto& [component, n] : _components)
            if (n == node) return component;
        return nullptr;
    }

private:
    const Load& _load;
    const ComponentRegistry& _registry;
    Scene& _scene;
    std::unordered_map<std::string, SceneObject*> _objects;  // this load's ids only
    std::vector<std::pair<Component*, const json*>> _components;
};

std::string SizeLimitText() {
    return "a scene of at most " + std::to_string(kMaxSceneBytes >> 20) + " MiB (" +
           std::to_string(kMaxSceneBytes) + " bytes)";
}
std::string DepthLimitText() {
    return "valid JSON nested at most " + std::to_string(kMaxJsonDepth) +
           " levels deep (arrays and objects)";
}

// Cross-field rules of the registry, run on a scratch build of the whole document: every
// object and component exists there with the file's values and its references resolved, so a
// rule may follow a reference to another object. The scratch scene stays loading, so no hook
// of those components ever runs, and nothing of it reaches the real scene.
void RunValueChecks(Load& load, const ComponentRegistry& registry, const json& document) {
    if (registry.ValueChecks().empty()) return;
    bool anyChecked = false;
    for (const ComponentEntry& c : load.Components())
        for (const ComponentRegistry::ComponentCheck& rule : registry.ValueChecks())
            anyChecked = anyChecked || rule.typeName == c.typeName;
    if (!anyChecked) return;

    Scene scratch;
    scratch.BeginLoad();
    Builder builder(load, registry, scratch);
    builder.Build(document);
    for (const ComponentEntry& c : load.Components()) {
        std::vector<ComponentRegistry::ValueProblem> problems;
        for (const ComponentRegistry::ComponentCheck& rule : registry.ValueChecks()) {
            if (rule.typeName != c.typeName) continue;
            if (const Component* values = builder.Built(c.node)) rule.check(*values, problems);
        }
        for (const auto& p : problems) load.FaultText(Child(c.path, p.field), p.field, p.value, p.expected);
    }
    // Each band's values must pass the same rules: for each component a band touches, a spare
    // of its type on the scratch scene takes the file's values, then the band's, and is checked.
    SceneObject* spareObject = nullptr;
    for (std::size_t b = 0; b < load.Bands().size(); ++b) {
        const LevelBand& band = load.Bands()[b];
        for (const ComponentEntry& c : load.Components()) {
            bool checked = false;
            for (const ComponentRegistry::ComponentCheck& rule : registry.ValueChecks())
                checked = checked || rule.typeName == c.typeName;
            bool touched = false;
            for (const FieldOverride& v : band.values) touched = touched || v.component == c.typeName;
            Component* built = checked && touched ? builder.Built(c.node) : nullptr;
            if (!built) continue;
            if (!spareObject) spareObject = &scratch.CreateObject("band values");
            Component* spare = registry.Add(c.typeName, *spareObject);
            CopyDeclaredFields(*built, *spare, {});
            ApplyBandValues(*spare, band.values);
            std::vector<ComponentRegistry::ValueProblem> problems;
            for (const ComponentRegistry::ComponentCheck& rule : registry.ValueChecks())
                if (rule.typeName == c.typeName) rule.check(*spare, problems);
            const std::string at = " (in the band of levels " + std::to_string(band.firstLevel) +
                                   (band.lastLevel == INT_MAX ? " on" : " ... " + std::to_string(band.lastLevel)) + ")";
            for (const auto& p : problems)
                load.FaultText(Child(Load::BandPath(b, c.typeName), p.field), p.field, p.value, p.expected + at);
        }
    }
}

}  // namespace

// Public entry points --------------------------------------------------------------------------

bool SceneLoader::LoadFile(const std::string& path, Scene& scene, const LoadOptions& options,
                           Faults& faults) const {
    std::string text;
    switch (ReadTextFile(path, kMaxSceneBytes, text)) {
        case ReadStatus::kRead:
            return LoadText(text, path, scene, options, faults);
        case ReadStatus::kFolder:
            faults.Add(Fault{path, "", "", "", "the scene file cannot be read (it is a folder)"});
            return false;
        case ReadStatus::kTooLarge:
            faults.Add(Fault{path, "", "", "", SizeLimitText()});
            return false;
        case ReadStatus::kUnreadable:
            break;
    }
    faults.Add(Fault{path, "", "", "", "the scene file cannot be read"});
    return false;
}

bool SceneLoader::LoadText(std::string_view text, const std::string& sourceName, Scene& scene,
                           const LoadOptions& options, Faults& faults) const {
    // The size is checked before the text is read, the depth while it is read.
    if (text.size() > kMaxSceneBytes) {
        faults.Add(Fault{sourceName, "", "", "", SizeLimitText()});
        return false;
    }
    // A level is loaded from the same text at every attempt (and checked on a throwaway build
    // before the first): the last text read keeps its document, and a load of the same text
    // reads it again.
    static std::string lastText;
    static json lastDocument;
    if (lastText.empty() || text != lastText) {
        lastText.clear();
        lastDocument = json();
        if (const auto fault = ParseJson(text, lastDocument)) {
            lastDocument = json();
            // Said as what is wrong, so no reader takes it for "the file is valid JSON".
            std::string expected = fault->tooDeep ? DepthLimitText() : "not valid JSON";
            if (!fault->tooDeep && fault->offset >= text.size())
                expected += ": the text ends before its JSON does (a cut-off file?)";
            if (!fault->tooDeep && !fault->detail.empty()) expected += " (" + fault->detail + ")";
            faults.Add(Fault{sourceName, LineAndColumn(text, fault->offset), "", "",
                             std::move(expected)});
            return false;
        }
        lastText = text;
    }
    json& document = lastDocument;
    if (!document.is_object()) {
        faults.Add(Fault{sourceName, "", "", ValueText(document),
                         "an object with \"objects\", \"templates\", \"layers\", \"assets\""});
        return false;
    }

    const std::string previousSource = faults.Source();
    faults.SetSource(sourceName);
    const std::size_t before = faults.Count();

    Load load(_registry, scene, faults, sourceName);
    // The overrides are written into the kept document for this load and taken out again
    // however the load ends, last first.
    std::vector<Load::Overwritten> undo;
    struct PutBack {
        std::vector<Load::Overwritten>& undo;
        ~PutBack() {
            for (auto it = undo.rbegin(); it != undo.rend(); ++it) {
                if (it->before) (*it->component)[it->field] = std::move(*it->before);
                else it->component->erase(it->field);
            }
        }
    } putBack{undo};
    load._undo = &undo;
    load.ApplyOverrides(document, options.overrides);
    load._undo = nullptr;
    load.CheckTop(document);
    load.ReadLayers(document);
    load.ReadAssets(document);
    load.ReadObjectList(document, "objects", false);
    load.ReadObjectList(document, "templates", true);
    load.ValidateComponents();
    load.CheckNeededReferences();
    load.ReadLevelBands(document);
    load.CheckRequirements();
    // Value rules read parsed fields, so they run only on a file whose fields are sound.
    if (faults.Count() == before) RunValueChecks(load, _registry, document);
    faults.SetSource(previousSource);
    if (faults.Count() != before) return false;

    // On a reload the scene is already loading (Scene::ReloadNow brackets its reloader).
    const bool bracket = !scene.IsLoading();
    if (bracket) scene.BeginLoad();
    Builder(load, _registry, scene).Build(document);
    if (bracket) scene.EndLoad();
    return true;
}

std::optional<FieldOverride> SceneLoader::ParseOverride(std::string_view text, std::string& error) {
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        error = "expected COMPONENT.FIELD=VALUE or OBJECT_ID:COMPONENT.FIELD=VALUE";
        return std::nullopt;
    }
    std::string_view target = text.substr(0, equals);
    FieldOverride result;
    result.valueText = std::string(text.substr(equals + 1));
    if (const std::size_t colon = target.find(':'); colon != std::string_view::npos) {
        result.objectId = std::string(target.substr(0, colon));
        target = target.substr(colon + 1);
        if (result.objectId.empty()) {
            error = "the object id before ':' is empty";
            return std::nullopt;
        }
    }
    const std::size_t dot = target.find('.');
    if (dot == std::string_view::npos) {
        error = "expected COMPONENT.FIELD before '='";
        return std::nullopt;
    }
    result.component = std::string(target.substr(0, dot));
    result.field = std::string(target.substr(dot + 1));
    if (result.component.empty() || result.field.empty()) {
        error = "the component and the field must both be named";
        return std::nullopt;
    }
    return result;
}

std::string SceneLoader::DescribeOverride(const FieldOverride& value) {
    // Long values are cut, as in every fault message.
    return "--set " + (value.objectId.empty() ? "" : value.objectId + ":") + value.component + "." +
           value.field + "=" + CutText(value.valueText);
}

}  // namespace platform
