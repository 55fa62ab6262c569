// Field checks: every component's values against the fields its type declares (kind, range,
// enum names, layer names, references and assets), unknown keys, and the references a type
// cannot work without.
#include <algorithm>

#include "platform/core/Ref.h"
#include "platform/data/SceneLoaderDetail.h"

namespace platform::detail {

// For vectors and lists a declared range holds for every number; without one, each number
// must still fit single precision (infinity would reach physics and rendering).
static std::optional<Range> RangeOf(const FieldInfo& info) {
    if (!info.hasRange) return std::nullopt;
    return Range{info.min, info.max};
}
static std::string NumbersBound(const FieldInfo& info) {
    return info.hasRange ? "in " + RangeText(info) : std::string(kFloatBoundText);
}

void FieldChecker::Visit(const FieldInfo& info, bool&) {
    if (const json* v = Find(info); v && !v->is_boolean()) Bad(info, *v, "true or false");
}

void FieldChecker::Visit(const FieldInfo& info, int&) {
    const json* v = Find(info);
    if (!v) return;
    if (!IsWholeInt(*v)) {
        Bad(info, *v, info.hasRange ? "a whole number in " + RangeText(info) : "a whole number");
        return;
    }
    CheckRange(info, *v, true);
}

void FieldChecker::Visit(const FieldInfo& info, float&) {
    const json* v = Find(info);
    if (!v) return;
    // A number beyond float's reach would load as infinity.
    if (!FitsFloat(*v)) {
        Bad(info, *v, info.hasRange ? "a number in " + RangeText(info) : "a number");
        return;
    }
    CheckRange(info, *v, false);
}

void FieldChecker::Visit(const FieldInfo& info, std::string&) {
    if (const json* v = Find(info); v && !v->is_string()) Bad(info, *v, "a string");
}

void FieldChecker::Visit(const FieldInfo& info, Vec2&) { Vector(info, 2, 2); }
void FieldChecker::Visit(const FieldInfo& info, Vec3&) { Vector(info, 3, 3); }

void FieldChecker::Visit(const FieldInfo& info, Vec4&) {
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

void FieldChecker::Visit(const FieldInfo& info, std::vector<float>&) {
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

void FieldChecker::Visit(const FieldInfo& info, std::vector<Vec3>&) {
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

void FieldChecker::Visit(const FieldInfo& info, LayerMask&) {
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
            _load.Fault(Child(FieldPath(info), i), info.name, e, "a layer name defined in \"layers\"");
    }
}

void FieldChecker::Visit(const FieldInfo& info, RefBase& ref) {
    if (const json* v = Find(info)) CheckRef(info, FieldPath(info), *v, ref);
}

// Each entry is checked through one element of the prototype's list, which is put back to its
// size afterwards.
void FieldChecker::Visit(const FieldInfo& info, RefListBase& list) {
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

void FieldChecker::Visit(const FieldInfo& info, AssetRefBase& asset) {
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

void FieldChecker::VisitEnum(const FieldInfo& info, int&) {
    const json* v = Find(info);
    if (!v) return;
    if (!v->is_string() || EnumIndex(info, v->get<std::string>()) < 0)
        Bad(info, *v, "one of " + EnumChoices(info));
}

const json* FieldChecker::Find(const FieldInfo& info) {
    const std::string_view name = info.name;
    _declared.push_back(name);
    return _fields.Find(name);
}

void FieldChecker::Bad(const FieldInfo& info, const json& value, std::string expected) {
    _load.Fault(FieldPath(info), info.name, value, std::move(expected));
}

void FieldChecker::CheckRange(const FieldInfo& info, const json& value, bool whole) {
    if (!info.hasRange) return;
    const double v = value.get<double>();
    if (v < info.min || v > info.max)
        Bad(info, value, std::string(whole ? "a whole number" : "a number") + " in " + RangeText(info));
}

void FieldChecker::Vector(const FieldInfo& info, std::size_t minSize, std::size_t maxSize) {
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

// A reference names an object of the file; unless it asks only for an object or a transform,
// that object needs a component the reference can hold, tried on the types' prototypes.
void FieldChecker::CheckRef(const FieldInfo& info, const std::string& path, const json& value,
                            RefBase& ref) {
    if (value.is_null()) return;
    if (!value.is_string()) {
        _load.Fault(path, info.name, value, "an object id or null");
        return;
    }
    const ObjectEntry* target = _load.FindId(value.get_ref<const std::string&>());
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
                    "the id of an object with a " + expected + " component (" + target->path +
                        " has none)");
}

void Load::ValidateComponents() {
    for (const ComponentEntry& c : _components) {
        Component* prototype = _registry.Prototype(c.typeName);
        FieldChecker checker(*this, *c.node, c.path);
        prototype->DeclareFields(checker);
        std::size_t index = 0;
        for (auto it = c.node->begin(); it != c.node->end(); ++it, ++index) {
            const std::string& key = it.key();
            if (key == "type" || key == "enabled") continue;
            if (!checker.IsDeclared(index, key))
                Fault(Child(c.path, key), key, *it, UnknownFieldText(key, c.typeName, checker.Declared()));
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
        for (const std::string& name : *needed) CheckNeededReference(c, *prototype, name);
    }
}

void Load::CheckNeededReference(const ComponentEntry& c, Component& prototype,
                                   const std::string& name) {
    ReferenceFinder finder(name);
    prototype.DeclareFields(finder);
    if (!finder.found) return;  // a registration fault; the registry's test names it
    const std::string target = finder.expected == "object" || finder.expected == "transform"
                                   ? "the id of an object"
                                   : "the id of an object with a " + finder.expected + " component";
    const std::string why = ": " + c.typeName + " cannot work without it";
    const std::string path = Child(c.path, name);
    // A list left out is an empty list, which the component handles; its entries are what it
    // follows.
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

}  // namespace platform::detail
