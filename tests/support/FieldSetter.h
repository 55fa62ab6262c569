/*
 * Collects values by name in one map per kind, then passes itself to the component's DeclareFields
 * as the visitor. For each field the component announces, the matching Visit overload looks the
 * name up and writes through the reference it was given. Names that the component does not
 * declare, or declares as another kind, are skipped without an error, so callers compare ApplyTo's
 * count with the number they set. SetField does this for a single field.
 */
#pragma once
// Writes named scene-set fields of a component through its DeclareFields, as the scene loader
// does, so tests can set private tuning values, references and layer masks.
#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace testing_support {

class FieldSetter : public platform::FieldVisitor {
public:
    FieldSetter& Float(std::string name, float value) {
        _floats[std::move(name)] = value;
        return *this;
    }
    FieldSetter& Int(std::string name, int value) {
        _ints[std::move(name)] = value;
        return *this;
    }
    FieldSetter& Bool(std::string name, bool value) {
        _bools[std::move(name)] = value;
        return *this;
    }
    FieldSetter& String(std::string name, std::string value) {
        _strings[std::move(name)] = std::move(value);
        return *this;
    }
    FieldSetter& Ref(std::string name, platform::SceneObject* target) {
        _refs[std::move(name)] = target;
        return *this;
    }
    FieldSetter& RefList(std::string name, std::vector<platform::SceneObject*> targets) {
        _refLists[std::move(name)] = std::move(targets);
        return *this;
    }
    FieldSetter& Mask(std::string name, platform::LayerMask mask) {
        _masks[std::move(name)] = mask;
        return *this;
    }
    // Applies the values; returns the number of fields written (each name once). A reference
    // counts only when its target has the referenced component.
    int ApplyTo(platform::Component& component) {
        // The values stay after a run and only the count starts over, so one setter can be applied
        // to several components.
        _written = 0;
        component.DeclareFields(*this);
        return _written;
    }

    void Visit(const platform::FieldInfo& info, float& value) override { Write(_floats, info, value); }
    void Visit(const platform::FieldInfo& info, int& value) override { Write(_ints, info, value); }
    void Visit(const platform::FieldInfo& info, platform::LayerMask& value) override {
        Write(_masks, info, value);
    }
    void Visit(const platform::FieldInfo& info, platform::RefBase& value) override {
        // Assign decides whether the target fits; when it refuses, the name was found but is not
        // counted.
        if (auto it = _refs.find(info.name); it != _refs.end() && value.Assign(it->second)) ++_written;
    }
    void Visit(const platform::FieldInfo& info, bool& value) override { Write(_bools, info, value); }
    void Visit(const platform::FieldInfo& info, std::string& value) override {
        Write(_strings, info, value);
    }
    // These kinds have no map, so such fields keep their values and add nothing to the count.
    void Visit(const platform::FieldInfo&, platform::Vec2&) override {}
    void Visit(const platform::FieldInfo&, platform::Vec3&) override {}
    void Visit(const platform::FieldInfo&, platform::Vec4&) override {}
    void Visit(const platform::FieldInfo&, std::vector<float>&) override {}
    void Visit(const platform::FieldInfo&, std::vector<platform::Vec3>&) override {}
    void Visit(const platform::FieldInfo& info, platform::RefListBase& list) override {
        auto it = _refLists.find(info.name);
        if (it == _refLists.end()) return;
        // Sized first so that each At(i) exists. The list counts as one field however many targets
        // it holds, and the results of the single Assign calls do not change that.
        list.Resize(it->second.size());
        for (std::size_t i = 0; i < it->second.size(); ++i) list.At(i).Assign(it->second[i]);
        ++_written;
    }
    void Visit(const platform::FieldInfo&, platform::AssetRefBase&) override {}
    void VisitEnum(const platform::FieldInfo&, int&) override {}

private:
    template <class Map, class T>
    void Write(const Map& values, const platform::FieldInfo& info, T& field) {
        // The overload has already picked the map, so a name given through Float but declared as
        // an int is looked up in _ints, not found, and left unwritten.
        if (auto it = values.find(info.name); it != values.end()) {
            field = it->second;
            ++_written;
        }
    }
    std::map<std::string, bool> _bools;
    std::map<std::string, std::string> _strings;
    std::map<std::string, float> _floats;
    std::map<std::string, int> _ints;
    // Not owned: the objects have to live until ApplyTo has run.
    std::map<std::string, platform::SceneObject*> _refs;
    std::map<std::string, std::vector<platform::SceneObject*>> _refLists;
    std::map<std::string, platform::LayerMask> _masks;
    int _written = 0;
};

// One field at a time; true when the component declares it (and a reference could be set).
inline bool SetField(platform::Component& c, const std::string& name, platform::SceneObject* target) {
    // A count of 0 covers three cases: an unknown name, a name declared as another kind, and a
    // target that Assign refuses.
    return FieldSetter().Ref(name, target).ApplyTo(c) == 1;
}
inline bool SetField(platform::Component& c, const std::string& name, platform::LayerMask mask) {
    return FieldSetter().Mask(name, mask).ApplyTo(c) == 1;
}

}  // namespace testing_support
