// Building: a checked document's layers, level bands, assets, objects, templates and field
// values into a scene that is loading. It runs only on documents with no fault, so it reads
// values without checking them again.
#include "platform/core/Ref.h"
#include "platform/data/AssetLibrary.h"
#include "platform/data/SceneLoaderDetail.h"

namespace platform::detail {

// Writes a component's values from its JSON object.
class FieldWriter final : public FieldVisitor {
public:
    // The load, the object map and the layer table are held by reference, so a writer may not
    // outlive them. Build makes one per component, once the map is full, and drops it as soon as
    // DeclareFields has visited the fields.
    FieldWriter(const Load& load, const json& node,
                const std::unordered_map<std::string, SceneObject*>& objects,
                const LayerTable& layers)
        : _load(load), _fields(node), _objects(objects), _layers(layers) {}

    void Visit(const FieldInfo& info, bool& f) override {
        // Here and in the other visits, a field the file leaves out is not touched and keeps the
        // component's declared default.
        if (const json* v = Find(info)) f = v->get<bool>();
    }
    void Visit(const FieldInfo& info, int& f) override {
        // A double holds every 32-bit int exactly, so 2147483647 arrives unchanged, and a whole
        // number written as 3.0 reads as 3.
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
        // The fourth number is optional and becomes 1 when left out: [0.2, 0.4, 0.6] gives (0.2,
        // 0.4, 0.6, 1).
        if (const json* v = Find(info))
            f = Vec4(ReadVec3(*v), v->size() == 4 ? (*v)[3].get<float>() : 1.0f);
    }
    void Visit(const FieldInfo& info, std::vector<float>& f) override {
        if (const json* v = Find(info)) f = v->get<std::vector<float>>();
    }
    void Visit(const FieldInfo& info, std::vector<Vec3>& f) override {
        const json* v = Find(info);
        if (!v) return;
        // The file's list replaces the default one instead of adding to it, so [] empties the
        // field.
        f.clear();
        f.reserve(v->size());
        for (const json& e : *v) f.push_back(ReadVec3(e));
    }
    void Visit(const FieldInfo& info, LayerMask& f) override {
        const json* v = Find(info);
        if (!v) return;
        // A string in place of a list selects every layer; its wording is not looked at here.
        if (v->is_string()) {
            f = LayerMask::All();
            return;
        }
        // Cleared first, so no layer of the default mask stays on: names at indices 0 and 3 give 1
        // | 8 = 9, and [] gives a mask of no layers.
        f.bits = 0;
        // A name the layers being built do not define (a scratch build knows only the
        // document's own) adds no bit rather than shifting by a negative index.
        for (const json& e : *v) {
            const int index = _layers.IndexOf(e.get_ref<const std::string&>());
            if (index >= 0 && index < LayerTable::kMaxLayers) f.bits |= 1u << index;
        }
    }
    void Visit(const FieldInfo& info, RefBase& f) override {
        // An explicit null clears the reference, while a missing key leaves it as it was.
        if (const json* v = Find(info)) f.Assign(Target(*v));
    }
    void Visit(const FieldInfo& info, RefListBase& f) override {
        const json* v = Find(info);
        if (!v) return;
        // Sized before filling, since At(i) needs the entry to exist. A null id still takes its
        // place, so positions match the file's list.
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
        // The field's kind leads to the section its assets are stored under, and section plus name
        // finds the asset. The kind must be registered, as the result is used without a test.
        const auto* kind = _load.Registry().FindAssetKind(f.Kind());
        const std::string name = v->get<std::string>();
        f.Assign(name, _load.Asset(kind->section, name));
    }
    void VisitEnum(const FieldInfo& info, int& f) override {
        if (const json* v = Find(info)) f = EnumIndex(info, v->get<std::string>());
    }

private:
    const json* Find(const FieldInfo& info) { return _fields.Find(info.name); }
    SceneObject* Target(const json& id) const {
        if (id.is_null()) return nullptr;
        // The map holds only objects this builder made that have an id; any other id resolves to
        // null.
        auto it = _objects.find(id.get_ref<const std::string&>());
        return it == _objects.end() ? nullptr : it->second;
    }

    const Load& _load;
    NodeFields _fields;
    const std::unordered_map<std::string, SceneObject*>& _objects;
    const LayerTable& _layers;
};

// The order matters: layers are defined before objects and masks look their indices up by name,
// and all objects exist before the first field is written. The document must stay alive and
// unchanged throughout, because _components keeps pointers into it.
void Builder::Build(const json& document) {
    for (const auto& [index, name] : _load.LayerDefinitions()) _scene.Layers().Define(index, name);
    // Set even when the document has no bands, so those of an earlier load do not linger in the
    // scene.
    _scene.Service<LevelBands>().Set(_load.Bands());
    AssetLibrary& library = _scene.Service<AssetLibrary>();
    for (const auto& [section, assets] : _load.Assets())
        for (const auto& [name, asset] : assets) library.Set(section, name, asset);
    for (const char* list : {"objects", "templates"}) {
        auto it = document.find(list);
        if (it == document.end()) continue;
        // The first letter tells the two lists apart: 't' is "templates", whose objects are
        // created as templates along with all their children.
        for (const json& object : *it) BuildObject(object, nullptr, list[0] == 't');
    }
    // Fields are written once every object exists, so references may point forwards.
    for (const auto& [component, node] : _components) {
        FieldWriter writer(_load, *node, _objects, _scene.Layers());
        component->DeclareFields(writer);
    }
}

// Creates the object, then its components, then its children by recursion, so a parent exists
// before anything is attached to it. Each generation adds two JSON levels (the list and the
// object): roots sit at level 3, their children at 5, so the depth limit of 100 stops the
// recursion at 49 generations.
void Builder::BuildObject(const json& node, Transform* parent, bool isTemplate) {
    using K = ObjectKeys;
    const ObjectKeys keys(node);
    static const std::string kNoId;
    const std::string& id = keys[K::kId] ? keys[K::kId]->get_ref<const std::string&>() : kNoId;
    // An object without a name is called by its id, and one with neither gets an empty name.
    std::string name = keys[K::kName] ? keys[K::kName]->get<std::string>() : id;
    SceneObject& object = isTemplate ? _scene.CreateTemplate(std::move(name), parent)
                                     : _scene.CreateObject(std::move(name), parent);
    // Without an id the object is built all the same, but no reference in the file can reach it.
    if (!id.empty()) {
        object.SetId(id);
        _objects[id] = &object;
    }
    if (const json* tag = keys[K::kTag]) object.SetTag(tag->get<std::string>());
    if (const json* layer = keys[K::kLayer])
        object.SetLayer(_scene.Layers().IndexOf(layer->get_ref<const std::string&>()));
    Transform& transform = object.GetTransform();
    // These values are relative to the parent already given at creation; a key left out keeps what
    // the new transform started with.
    if (const json* p = keys[K::kPosition]) transform.SetLocalPosition(ReadVec3(*p));
    if (const json* r = keys[K::kRotation]) transform.SetLocalEulerAngles(ReadVec3(*r));
    if (const json* s = keys[K::kScale]) transform.SetLocalScale(ReadVec3(*s));
    if (const json* s = keys[K::kSurviveReload]; s && s->get<bool>()) object.SetSurvivesReload(true);
    if (const json* components = keys[K::kComponents]) AddComponents(*components, object);
    if (const json* children = keys[K::kChildren])
        for (const json& child : *children) BuildObject(child, &transform, isTemplate);
    // Set last: while loading no hook runs, and a parent's flag never changes its children's
    // own flags.
    if (const json* active = keys[K::kActive]; active && !active->get<bool>()) object.SetActive(false);
}

// Components are added with their declared defaults; their fields are written once every
// object of the document exists.
void Builder::AddComponents(const json& components, SceneObject& object) {
    for (const json& c : components) {
        // The type must be present: looking up a missing key in a const JSON object is undefined
        // behaviour, not an exception.
        Component* component = _registry.Add(c["type"].get_ref<const std::string&>(), object);
        if (auto enabled = c.find("enabled"); enabled != c.end() && !enabled->get<bool>())
            component->SetEnabled(false);
        // Remembers the node's address, not a copy, for the field pass in Build and for the lookup
        // in Built.
        _components.emplace_back(component, &c);
    }
}

// Finds a component by the address of its JSON node, so an equal node elsewhere, or a copy, gives
// null. Ask only after Build: the index is not refreshed once filled, and components added later
// would be missed.
Component* Builder::Built(const json* node) const {
    // Indexed at the first question: the value checks ask once per component and band.
    if (_byNode.empty())
        for (const auto& [component, n] : _components) _byNode.emplace(n, component);
    auto it = _byNode.find(node);
    return it == _byNode.end() ? nullptr : it->second;
}

}  // namespace platform::detail
