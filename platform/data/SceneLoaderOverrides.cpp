// Overrides: field values set from outside the file (command line, tuning panel), written
// into the parsed document before it is checked, so a value an override set is checked like
// any other and its faults name the override.
#include "platform/data/JsonLimits.h"
#include "platform/data/SceneLoaderDetail.h"

namespace platform {

namespace detail {

// The override's text as JSON, or else as a plain string; nullopt when it is JSON nested
// beyond the depth limit.
static std::optional<json> ParseOverrideValue(const std::string& text) {
    json value;
    if (const auto fault = ParseJson(text, value)) {
        if (fault->tooDeep) return std::nullopt;
        return json(text);
    }
    return value;
}

// Whether `text` is UTF-8, as every string of a scene file is.
static bool IsUtf8(const std::string& text) {
    try {
        (void)json(text).dump();
        return true;
    } catch (const json::type_error&) {
        return false;
    }
}

namespace {

// The components an override may write, found in one walk of the document's objects and
// templates (depth first, components before children), in the order the overrides match them.
// Overrides write fields of components only, never "type", so the list stays true while they
// are written. Paths are made only for the components an override writes.
class OverrideSites {
public:
    explicit OverrideSites(json& document) {
        for (const char* list : {"objects", "templates"}) {
            auto it = document.find(list);
            if (it == document.end() || !it->is_array()) continue;
            for (std::size_t i = 0; i < it->size(); ++i) {
                _places.push_back(Place{kRoot, list, i});
                Collect((*it)[i], _places.size() - 1);
            }
        }
    }

    struct Site {
        json* component;
        const std::string* objectId;  // the object's id, or null without one
        std::size_t place;            // the object, in _places
        std::size_t index;            // in the object's "components"
        const std::string* type;
    };
    const std::vector<Site>& Sites() const { return _sites; }

    // The JSON path of the site's component.
    std::string PathOf(const Site& site) const {
        return Child(Child(ObjectPath(site.place), "components"), site.index);
    }

private:
    static constexpr std::size_t kRoot = static_cast<std::size_t>(-1);
    struct Place {
        std::size_t parent;  // kRoot for an object of a top list
        const char* list;    // that list, for a root
        std::size_t index;   // in the list, or in the parent's "children"
    };

    void Collect(json& object, std::size_t place) {
        if (!object.is_object()) return;
        const std::string* id = nullptr;
        if (auto it = object.find("id"); it != object.end() && it->is_string())
            id = &it->get_ref<const std::string&>();
        auto components = object.find("components");
        if (components != object.end() && components->is_array()) {
            for (std::size_t i = 0; i < components->size(); ++i) {
                json& c = (*components)[i];
                if (!c.is_object()) continue;
                auto type = c.find("type");
                if (type == c.end() || !type->is_string()) continue;
                _sites.push_back(Site{&c, id, place, i, &type->get_ref<const std::string&>()});
            }
        }
        auto children = object.find("children");
        if (children != object.end() && children->is_array()) {
            for (std::size_t i = 0; i < children->size(); ++i) {
                _places.push_back(Place{place, nullptr, i});
                Collect((*children)[i], _places.size() - 1);
            }
        }
    }

    std::string ObjectPath(std::size_t place) const {
        const Place& p = _places[place];
        if (p.parent == kRoot) return Child(std::string("/") + p.list, p.index);
        return Child(Child(ObjectPath(p.parent), "children"), p.index);
    }

    std::vector<Place> _places;
    std::vector<Site> _sites;
};

}  // namespace

void Load::ApplyOverrides(json& document, const std::vector<FieldOverride>& overrides,
                          std::vector<Overwritten>& undo) {
    std::optional<OverrideSites> sites;  // found at the first override that has a value
    for (const FieldOverride& o : overrides) {
        const std::string source = SceneLoader::DescribeOverride(o);
        const std::optional<json> value = OverrideValue(o, source);
        if (!value) continue;
        if (!sites) sites.emplace(document);
        int matches = 0;
        for (const OverrideSites::Site& site : sites->Sites()) {
            if (*site.type != o.component) continue;
            if (!o.objectId.empty() && (!site.objectId || *site.objectId != o.objectId)) continue;
            WriteOverride(*site.component, sites->PathOf(site), o, *value, source, undo);
            ++matches;
        }
        WriteOverrideToBands(document, o, *value, undo);
        if (matches == 0) {
            if (o.objectId.empty())
                RefuseOverride(source, "component", Quoted(o.component),
                               "a component type the scene has (it has no " + o.component + ")");
            else
                RefuseOverride(source, "objectId", Quoted(o.objectId),
                               "the id of an object with a " + o.component + " component");
        }
    }
}

// The override's value, or nullopt (with the fault added) when no document could take it.
std::optional<json> Load::OverrideValue(const FieldOverride& o, const std::string& source) {
    if (!_registry.Has(o.component)) {
        RefuseOverride(source, "component", Quoted(o.component), "a registered component type");
        return std::nullopt;
    }
    if (o.field.empty() || o.field == "type") {
        RefuseOverride(source, "field", Quoted(o.field), "a field of " + o.component);
        return std::nullopt;
    }
    // Refused like a file: the value is copied and printed recursively.
    std::optional<json> value = ParseOverrideValue(o.valueText);
    if (!value) {
        RefuseOverride(source, "value", CutText(o.valueText),
                       "a value nested at most " + std::to_string(kMaxJsonDepth) +
                           " levels deep (arrays and objects)");
        return std::nullopt;
    }
    if (value->is_string() && !IsUtf8(value->get_ref<const std::string&>())) {
        RefuseOverride(source, "value", CutText(o.valueText), "JSON, or else text in UTF-8");
        return std::nullopt;
    }
    return value;
}

// Writes the value into one component (at JSON path `path`), noting what it overwrote.
void Load::WriteOverride(json& component, const std::string& path, const FieldOverride& o,
                         const json& value, const std::string& source,
                         std::vector<Overwritten>& undo) {
    auto was = component.find(o.field);
    undo.push_back({&component, o.field, was == component.end() ? std::nullopt : std::optional<json>(*was)});
    component[o.field] = value;
    _overrideSources[Child(path, o.field)] = source;
}

// An override is the designer's word for this run: it wins over the level bands too, where a
// band sets that field. Noted in `undo` like a component's field, so the next load of the same
// text sees the band's own value.
void Load::WriteOverrideToBands(json& document, const FieldOverride& o, const json& value,
                                std::vector<Overwritten>& undo) {
    auto bands = document.find("levelBands");
    if (bands == document.end() || !bands->is_array()) return;
    for (json& band : *bands) {
        if (!band.is_object()) continue;
        auto set = band.find("set");
        if (set == band.end() || !set->is_object()) continue;
        auto values = set->find(o.component);
        if (values == set->end() || !values->is_object()) continue;
        auto was = values->find(o.field);
        if (was == values->end()) continue;
        undo.push_back({&*values, o.field, *was});
        *was = value;
    }
}

void Load::RefuseOverride(const std::string& source, std::string field, std::string value,
                          std::string expected) {
    _faults.Add(platform::Fault{source, "", std::move(field), std::move(value), std::move(expected)});
}

const std::string& Load::SourceOf(const std::string& path) const {
    if (_overrideSources.empty()) return _source;
    for (std::string_view at = path; !at.empty(); at = at.substr(0, at.rfind('/'))) {
        auto it = _overrideSources.find(std::string(at));
        if (it != _overrideSources.end()) return it->second;
        if (at.rfind('/') == std::string_view::npos) break;
    }
    return _source;
}

}  // namespace detail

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
           value.field + "=" + detail::CutText(value.valueText);
}

}  // namespace platform
