/*
 * Looks up the band that covers a level and writes its values into a component's fields. Apply
 * finds the band and hands its values to ApplyBandValues, which gives each value of the
 * component's type to a fresh BandWriter and lets the component's DeclareFields show it the
 * fields. The writer sets the field whose name and kind fit and remembers that it did, which is
 * what the returned count is built from.
 */
#include "platform/data/LevelBands.h"

#include <cstring>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"

namespace platform {
namespace {

using json = nlohmann::json;

// Sets the one field named `name` from `value`; the table was validated at load, so a value
// of the wrong kind cannot arrive here.
class BandWriter final : public PartialFieldVisitor {
public:
    BandWriter(const std::string& name, const json& value) : _name(name), _value(value) {}
    bool Wrote() const { return _wrote; }

    void Visit(const FieldInfo& info, bool& f) override {
        if (Mine(info) && _value.is_boolean()) Set(f, _value.get<bool>());
    }
    void Visit(const FieldInfo& info, int& f) override {
        // Read as a double and then cast, so a number written as 3.0 sets 3 and a fraction would
        // be cut off.
        if (Mine(info) && _value.is_number()) Set(f, static_cast<int>(_value.get<double>()));
    }
    void Visit(const FieldInfo& info, float& f) override {
        if (Mine(info) && _value.is_number()) Set(f, _value.get<float>());
    }
    void VisitEnum(const FieldInfo& info, int& f) override {
        if (!Mine(info) || !_value.is_string()) return;
        // The field stores the position of the name in enumNames; a name not in the list leaves
        // the field unchanged.
        for (int i = 0; i < info.enumCount; ++i)
            if (_value.get_ref<const std::string&>() == info.enumNames[i]) Set(f, i);
    }

private:
    bool Mine(const FieldInfo& info) const { return _name == info.name; }
    template <class T>
    void Set(T& field, T value) {
        field = value;
        _wrote = true;
    }
    // Both members are references, so the name and the parsed value must outlive the writer.
    const std::string& _name;
    const json& _value;
    bool _wrote = false;
};

}  // namespace

const LevelBand* LevelBands::BandOf(int level) const {
    // Both ends are inclusive: a band from 5 to 9 covers level 5 and level 9.
    for (const LevelBand& band : _bands)
        if (level >= band.firstLevel && level <= band.lastLevel) return &band;
    return nullptr;
}

int LevelBands::Apply(Component& component, int level) const {
    const LevelBand* band = BandOf(level);
    return band ? ApplyBandValues(component, band->values) : 0;
}

int ApplyBandValues(Component& component, const std::vector<FieldOverride>& values) {
    const std::string type = component.TypeName();
    int written = 0;
    for (const FieldOverride& v : values) {
        if (v.component != type) continue;
        // Text that fails to parse gives a discarded value, which is neither boolean, number nor
        // string, so the writer sets nothing and it is not counted.
        const json value = json::parse(v.valueText, nullptr, false);
        BandWriter writer(v.field, value);
        component.DeclareFields(writer);
        if (writer.Wrote()) ++written;
    }
    return written;
}

}  // namespace platform
