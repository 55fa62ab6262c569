// The structure pass: the document's top keys, layers, assets, and every object with its
// keys, id and components, in document order. What it finds (ids, component entries, the
// types the scene has) is what the field checks and the build work from.
#include <algorithm>

#include "platform/data/SceneLoaderDetail.h"

namespace platform::detail {

static const std::vector<std::string_view> kTopKeys = {"layers", "assets", "objects", "templates",
                                                       "levelBands"};

void Load::CheckTop(const json& document) {
    for (const auto& [key, value] : document.items()) {
        if (std::find(kTopKeys.begin(), kTopKeys.end(), key) == kTopKeys.end())
            Fault(Child("", key), key, value,
                  "one of the keys \"layers\", \"assets\", \"objects\", \"templates\", \"levelBands\"");
    }
}

void Load::ReadLayers(const json& document) {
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

// Each asset is parsed by its section's registered parser; a name whose asset failed is still
// known, so fields naming it are not faulted a second time.
void Load::ReadAssets(const json& document) {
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

void Load::ReadObjectList(const json& document, const char* list, bool templates) {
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
void Load::ReadObject(const json& object, const std::string& path, bool isTemplate, bool isRoot,
                      const Scale& parentScale) {
    if (!object.is_object()) {
        Fault(path, "", object, "an object");
        return;
    }
    ObjectEntry scratch;
    ObjectEntry& entry = ClaimId(object, path, scratch);
    entry.path = path;

    Scale scale = parentScale;  // this object's, once its own scale checked out
    for (auto it = object.begin(); it != object.end(); ++it)
        CheckObjectKey(path, it.key(), *it, isTemplate, isRoot, parentScale, scale);

    auto components = object.find("components");
    if (components != object.end() && components->is_array())
        ReadComponents(*components, path, isTemplate, entry);

    auto children = object.find("children");
    if (children != object.end() && children->is_array() && !children->empty()) {
        const std::string childrenPath = Child(path, "children");
        for (std::size_t i = 0; i < children->size(); ++i)
            ReadObject((*children)[i], Child(childrenPath, i), isTemplate, false, scale);
    }
}

// Ids are claimed before the object's keys are read, so its entry is filled in place; an id
// already taken is a fault and keeps the first object's entry (this one fills `scratch`).
ObjectEntry& Load::ClaimId(const json& object, const std::string& path, ObjectEntry& scratch) {
    auto id = object.find("id");
    if (id == object.end() || !id->is_string() || id->get_ref<const std::string&>().empty())
        return scratch;
    auto [slot, inserted] = _ids.try_emplace(id->get_ref<const std::string&>());
    if (inserted) return slot->second;
    Fault(Child(path, "id"), "id", *id, "an id no other object uses (" + slot->second.path + " has it)");
    return scratch;
}

// One key of an object and its value. A scale that checks out becomes `scale`, the product
// its children are checked against.
void Load::CheckObjectKey(const std::string& path, const std::string& key, const json& value,
                          bool isTemplate, bool isRoot, const Scale& parentScale, Scale& scale) {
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
            Fault(keyPath, key, value, "an array of 3 numbers in " + RangeText(kCoordinateRange));
        break;
    case ObjectKeys::kRotation:
        if (!IsVector(value, 3))
            Fault(keyPath, key, value, "an array of 3 numbers");
        else if (!AllFit(value, std::nullopt))
            Fault(keyPath, key, value, "an array of 3 numbers " + std::string(kFloatBoundText));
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

// Each component needs a registered type; those that have one are entered for the field
// checks and noted on the object's entry, for the references that point at it.
void Load::ReadComponents(const json& components, const std::string& path, bool isTemplate,
                          ObjectEntry& entry) {
    const std::string componentsPath = Child(path, "components");
    for (std::size_t i = 0; i < components.size(); ++i) {
        const json& c = components[i];
        std::string cPath = Child(componentsPath, i);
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
        entry.componentTypes.push_back(&typeName);
        _components.push_back(ComponentEntry{&c, std::move(cPath), typeName});
        if (!isTemplate) _sceneTypes.insert(typeName);
    }
}

// A scale's numbers, and their products with the parents' scales, are 0 or kMinScale ...
// kMaxScale in size. `scale` becomes the object's product when both hold; otherwise it
// stays the parents' so that one fault does not repeat on every child.
void Load::CheckScale(const std::string& path, const json& value, const Scale& parentScale,
                      Scale& scale) {
    auto fits = [](double s) {
        const double size = std::fabs(s);
        return size == 0.0 || (size >= kMinScale && size <= kMaxScale);
    };
    auto bounds = [] {
        return "0 or " + Number(kMinScale) + " ... " + Number(kMaxScale) + " in size (either sign)";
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
                      " on each axis (it is " + Number(product[axis]) + " along " + "xyz"[axis] +
                      ")");
            return;
        }
    }
    scale = product;
}

// A required component type that no object of the scene has (templates do not count) is a
// fault while the registration still needs it.
void Load::CheckRequirements() {
    for (const ComponentRegistry::Requirement& r : _registry.Requirements()) {
        if (_sceneTypes.count(r.typeName)) continue;
        if (r.stillNeeded && r.stillNeeded()) FaultText("", "", "", "the scene has no " + r.typeName);
    }
}

}  // namespace platform::detail
