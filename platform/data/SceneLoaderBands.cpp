// The "levelBands" table: runs of level numbers in order, each setting tuning fields of
// component types. Each band's values are checked like the same fields in an object, and
// kept as overrides that the settings loaders apply once the level number is known.
#include <algorithm>
#include <climits>

#include "platform/data/SceneLoaderDetail.h"

namespace platform::detail {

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
        if (!ReadBandLevels(band, path, i + 1 == it->size(), previousLast, parsed)) continue;
        auto set = band.find("set");
        if (set == band.end() || !set->is_object()) {
            FaultText(Child(path, "set"), "set", set == band.end() ? "" : ValueText(*set),
                      "an object of component types, each with its fields' values");
            continue;
        }
        ReadBandValues(*set, i, parsed);
        _bands.push_back(std::move(parsed));
    }
}

// The band's first and last level; false (with the fault added) when they do not hold. A
// band after one with a fault is checked against the last band that held.
bool Load::ReadBandLevels(const json& band, const std::string& path, bool isLast,
                          long long& previousLast, LevelBand& parsed) {
    auto level = [](const json& v) {
        return IsWholeInt(v) && v.get<double>() >= 1 && v.get<double>() <= INT_MAX;
    };
    auto first = band.find("firstLevel");
    if (first == band.end() || !level(*first)) {
        FaultText(Child(path, "firstLevel"), "firstLevel",
                  first == band.end() ? "" : ValueText(*first), "a whole level number of 1 or more");
        return false;
    }
    parsed.firstLevel = static_cast<int>(first->get<double>());
    if (parsed.firstLevel <= previousLast) {
        Fault(Child(path, "firstLevel"), "firstLevel", *first,
              "a level after the band before ends (" + std::to_string(previousLast) + ")");
        return false;
    }
    if (auto last = band.find("lastLevel"); last != band.end()) {
        if (!level(*last) || last->get<double>() < parsed.firstLevel) {
            Fault(Child(path, "lastLevel"), "lastLevel", *last,
                  "a whole level number of at least firstLevel (" + std::to_string(parsed.firstLevel) + ")");
            return false;
        }
        parsed.lastLevel = static_cast<int>(last->get<double>());
    } else if (!isLast) {
        FaultText(Child(path, "lastLevel"), "lastLevel", "",
                  "a last level (only the last band may run on to every later level)");
        return false;
    }
    previousLast = parsed.lastLevel;
    return true;
}

// The band's "set": for each registered type, values of its tuning fields, checked as the
// same fields in an object are (kind, tuning range, enum names).
void Load::ReadBandValues(const json& set, std::size_t index, LevelBand& parsed) {
    for (const auto& [type, values] : set.items()) {
        const std::string typePath = BandPath(index, type);
        Component* prototype = _registry.Prototype(type);
        if (!prototype) {
            FaultText(typePath, type, "", "a registered component type");
            continue;
        }
        if (!values.is_object()) {
            Fault(typePath, type, values, "an object of field values");
            continue;
        }
        FieldChecker checker(*this, values, typePath);
        prototype->DeclareFields(checker);
        TunableFields tunable;
        prototype->DeclareFields(tunable);
        for (const auto& [field, value] : values.items()) {
            if (std::find(tunable.names.begin(), tunable.names.end(), field) == tunable.names.end()) {
                Fault(Child(typePath, field), field, value, "a switch, number or choice field of " + type);
                continue;
            }
            parsed.values.push_back(FieldOverride{"", type, field, value.dump()});
        }
    }
}

}  // namespace platform::detail
