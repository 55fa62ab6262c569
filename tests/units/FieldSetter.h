/*
 * Collects named float and reference values through chained calls, then writes them while a
 * component declares its fields to this visitor. ApplyTo starts that pass. Each declared field
 * arrives at the Visit overload for its type, and the float and reference overloads look its name
 * up in their own map, write on a match and count it. A name that matches no declared field is
 * skipped silently, so a misspelt one shows only in the returned count.
 */
#pragma once
// Writes named scene-set fields of a component through its DeclareFields, as the scene loader
// does, so tests can set private tuning values and references.
#include <map>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace testing_support {

class FieldSetter : public platform::FieldVisitor {
public:
    FieldSetter& Float(std::string name, float value) {
        _floats[std::move(name)] = value;
        return *this;
    }
    // Keeps only the pointer, so the target must still exist when ApplyTo runs. Setting a name
    // twice keeps the later target.
    FieldSetter& Ref(std::string name, platform::SceneObject* target) {
        _refs[std::move(name)] = target;
        return *this;
    }
    // Applies the values; returns the number of fields written (each name once).
    int ApplyTo(platform::Component& component) {
        // Reset here, while the maps are kept, so one setter can be applied to several components
        // and each call returns its own count.
        _written = 0;
        component.DeclareFields(*this);
        return _written;
    }

    void Visit(const platform::FieldInfo& info, float& value) override {
        if (auto it = _floats.find(info.name); it != _floats.end()) {
            value = it->second;
            ++_written;
        }
    }
    void Visit(const platform::FieldInfo& info, platform::RefBase& value) override {
        if (auto it = _refs.find(info.name); it != _refs.end()) {
            value.Assign(it->second);
            ++_written;
        }
    }
    void Visit(const platform::FieldInfo&, bool&) override {}
    void Visit(const platform::FieldInfo&, int&) override {}
    void Visit(const platform::FieldInfo&, std::string&) override {}
    void Visit(const platform::FieldInfo&, platform::Vec2&) override {}
    void Visit(const platform::FieldInfo&, platform::Vec3&) override {}
    void Visit(const platform::FieldInfo&, platform::Vec4&) override {}
    void Visit(const platform::FieldInfo&, std::vector<float>&) override {}
    void Visit(const platform::FieldInfo&, std::vector<platform::Vec3>&) override {}
    void Visit(const platform::FieldInfo&, platform::LayerMask&) override {}
    void Visit(const platform::FieldInfo&, platform::RefListBase&) override {}
    void Visit(const platform::FieldInfo&, platform::AssetRefBase&) override {}
    void VisitEnum(const platform::FieldInfo&, int&) override {}

private:
    std::map<std::string, float> _floats;
    std::map<std::string, platform::SceneObject*> _refs;
    int _written = 0;
};

}  // namespace testing_support
