/*
 * Copies component fields into plain rows through a field visitor and keeps edits apart from the
 * values read. Collect fills _liveRows, and ApplyEdits rebuilds _rows from them with the
 * remembered edits laid on top. The setters change one row in place and store it in _edits under
 * object id, type and field name, so an edit finds its row again after the rows are rebuilt.
 * MarkApplied takes a snapshot of the edits, which DiscardEdits goes back to. Overrides turns the
 * edited rows into scene-data text. Row indices hold until the next Collect.
 */
#include "platform/tuning/TuningModel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/core/Scene.h"

namespace platform {
namespace {

// Reads a component's declared fields into rows and groups, in declared order.
class RowReader : public FieldVisitor {
public:
    RowReader(std::size_t component, TuningComponent& target, std::vector<TuningRow>& rows)
        : _component(component), _target(target), _rows(rows) {}

    void Visit(const FieldInfo& info, bool& value) override {
        TuningRow& row = Add(info, TuningKind::Bool);
        row.boolValue = value;
    }
    void Visit(const FieldInfo& info, int& value) override {
        TuningRow& row = Add(info, TuningKind::Int);
        row.intValue = value;
    }
    void Visit(const FieldInfo& info, float& value) override {
        TuningRow& row = Add(info, TuningKind::Float);
        row.floatValue = value;
    }
    void VisitEnum(const FieldInfo& info, int& value) override {
        TuningRow& row = Add(info, TuningKind::Enum);
        row.intValue = value;
        // The names are copied into the row, so it does not depend on the FieldInfo after the
        // visit.
        for (int i = 0; i < info.enumCount; ++i) row.enumNames.emplace_back(info.enumNames[i]);
    }
    void Visit(const FieldInfo& info, std::string&) override { Add(info, TuningKind::Other); }
    void Visit(const FieldInfo& info, Vec2&) override { Add(info, TuningKind::Other); }
    void Visit(const FieldInfo& info, Vec3&) override { Add(info, TuningKind::Other); }
    void Visit(const FieldInfo& info, Vec4&) override { Add(info, TuningKind::Other); }
    void Visit(const FieldInfo& info, std::vector<float>&) override {
        Add(info, TuningKind::Other);
    }
    void Visit(const FieldInfo& info, std::vector<Vec3>&) override {
        Add(info, TuningKind::Other);
    }
    void Visit(const FieldInfo& info, LayerMask&) override { Add(info, TuningKind::Other); }
    void Visit(const FieldInfo& info, RefBase&) override { Add(info, TuningKind::Other); }
    void Visit(const FieldInfo& info, RefListBase&) override { Add(info, TuningKind::Other); }
    void Visit(const FieldInfo& info, AssetRefBase&) override { Add(info, TuningKind::Other); }

private:
    // Every heading declaration opens a group, even when its text repeats an earlier one:
    // the same heading can stand over different fields (one set for each mode).
    TuningRow& Add(const FieldInfo& info, TuningKind kind) {
        // The first field opens a group even without a heading, so back() below has a group to
        // count in. For a component whose rows start at 0, fields a (no heading), b (heading) and
        // c (no heading) give one group with firstRow 0 and rowCount 1, then one with firstRow 1
        // and rowCount 2.
        if (info.heading || _target.groups.empty()) {
            TuningGroup group;
            if (info.heading) group.heading = info.heading;
            if (info.heading && info.subheading) group.subheading = info.subheading;
            // Taken before the row is appended, so it is the index of the group's first row in the
            // list shared by all components.
            group.firstRow = _rows.size();
            _target.groups.push_back(std::move(group));
        }
        ++_target.groups.back().rowCount;
        TuningRow& row = _rows.emplace_back();
        row.component = _component;
        row.field = info.name;
        row.kind = kind;
        row.hasRange = info.hasRange;
        row.min = info.min;
        row.max = info.max;
        // The next emplace_back may move the rows, so callers store their value through this
        // reference at once.
        return row;
    }

    std::size_t _component;
    TuningComponent& _target;
    std::vector<TuningRow>& _rows;
};

std::string Shortest(double value) {
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// Floats need their own overload: 0.7f gives "0.7" here, but widened to double it would give
// "0.699999988079071".
std::string Shortest(float value) {
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

float ClampToFloat(const TuningRow& row, double value) {
    // Without a range the largest finite float is the limit, so a double such as 1e300 does not
    // overflow in the cast.
    constexpr double kLargest = std::numeric_limits<float>::max();
    const double low = row.hasRange ? row.min : -kLargest;
    // With the ends swapped (min 2, max 1) the range shrinks to min, and every value becomes 2.
    const double high = row.hasRange ? std::max(row.min, row.max) : kLargest;
    return static_cast<float>(std::min(std::max(value, low), high));
}

// Clamping comes before rounding so that lround gets a value that fits an int. Callers pass whole
// bounds, so rounding cannot leave them: in 0 to 10, 3.6 gives 4, 2.5 gives 3 and 12 gives 10.
int ClampToInt(double low, double high, double value) {
    value = std::min(std::max(value, low), high);
    return static_cast<int>(std::lround(value));
}

}  // namespace

TuningModel::TuningModel(std::vector<std::string> componentTypes)
    : _types(std::move(componentTypes)) {}

void TuningModel::Collect(const Scene& scene) {
    _components.clear();
    _rows.clear();
    scene.ForEachObject([this](SceneObject& object) {
        for (const auto& component : object.Components()) {
            const std::string type = component->TypeName();
            if (std::find(_types.begin(), _types.end(), type) == _types.end()) continue;
            TuningComponent& entry = _components.emplace_back();
            entry.objectId = object.Id();
            entry.objectName = object.Name();
            entry.type = type;
            // The reader refers to `entry`, which the next emplace_back on _components may move,
            // so each component gets a reader of its own that is finished before then.
            RowReader reader(_components.size() - 1, entry, _rows);
            component->DeclareFields(reader);
        }
    });
    // This copy stays free of edits, so DiscardEdits can restore values without reading the scene
    // again.
    _liveRows = _rows;
    ApplyEdits();
}

void TuningModel::ApplyEdits() {
    // Starting from the values read makes a row whose edit was dropped fall back to its live
    // value.
    _rows = _liveRows;
    for (TuningRow& row : _rows) {
        auto edit = _edits.find(KeyOf(row));
        // An edit of another kind has its value in a different member, so it is passed over if the
        // field changed kind between loads.
        if (edit == _edits.end() || edit->second.kind != row.kind) continue;
        row.boolValue = edit->second.boolValue;
        row.intValue = edit->second.intValue;
        row.floatValue = edit->second.floatValue;
        row.edited = true;
    }
}

bool TuningModel::SetBool(std::size_t index, bool value) {
    if (index >= _rows.size() || _rows[index].kind != TuningKind::Bool) return false;
    _rows[index].boolValue = value;
    RememberEdit(index);
    return true;
}

bool TuningModel::SetNumber(std::size_t index, double value) {
    // NaN would pass through the clamps unpredictably and has no whole number to round to, so it
    // is refused along with the infinities.
    if (index >= _rows.size() || !std::isfinite(value)) return false;
    TuningRow& row = _rows[index];
    switch (row.kind) {
        case TuningKind::Float:
            row.floatValue = ClampToFloat(row, value);
            break;
        case TuningKind::Int: {
            double low = std::numeric_limits<int>::min();
            double high = std::numeric_limits<int>::max();
            if (row.hasRange) {
                // The bounds are rounded inwards: 0.5 to 3.2 allows 1 to 3, while 0.2 to 0.8 gives
                // low 1 and high 0 and is refused.
                low = std::max(low, std::ceil(row.min));
                high = std::min(high, std::floor(row.max));
                if (low > high) return false;  // a range that holds no whole number
            }
            row.intValue = ClampToInt(low, high, value);
            break;
        }
        case TuningKind::Enum:
            // Without names, size() - 1 would wrap around to a huge bound.
            if (row.enumNames.empty()) return false;
            row.intValue = ClampToInt(0, static_cast<double>(row.enumNames.size() - 1), value);
            break;
        default:
            return false;
    }
    RememberEdit(index);
    return true;
}

void TuningModel::MarkApplied() {
    // The edits stay in _edits as well, so later calls to Overrides still include those already
    // applied.
    _applied = _edits;
    _unapplied = false;
}

void TuningModel::DiscardEdits() {
    _edits = _applied;
    _unapplied = false;
    ApplyEdits();
}

std::string TuningModel::ValueText(const TuningRow& row) {
    switch (row.kind) {
        case TuningKind::Bool:
            return row.boolValue ? "true" : "false";
        case TuningKind::Int:
            return std::to_string(row.intValue);
        case TuningKind::Float: {
            const std::string text = Shortest(row.floatValue);
            if (!row.hasRange) return text;
            // A float at a bound can read back as a double just outside it, which the loader
            // would refuse: the bound itself stands for it then.
            double readBack = 0.0;
            // With max 0.123456789 the nearest float prints as "0.12345679", which reads back
            // above max, so "0.123456789" is returned instead.
            std::from_chars(text.data(), text.data() + text.size(), readBack);
            if (readBack < row.min) return Shortest(row.min);
            if (readBack > row.max) return Shortest(row.max);
            return text;
        }
        case TuningKind::Enum:
            // dump() adds the quotes and escapes that JSON needs; a value with no name is written
            // as its number.
            if (row.intValue >= 0 && row.intValue < static_cast<int>(row.enumNames.size()))
                return nlohmann::json(row.enumNames[static_cast<std::size_t>(row.intValue)]).dump();
            return std::to_string(row.intValue);
        case TuningKind::Other:
            break;
    }
    // The setters refuse rows of kind Other, so this empty text does not get into Overrides.
    return "";
}

std::vector<FieldOverride> TuningModel::Overrides() const {
    std::vector<FieldOverride> result;
    std::vector<Key> seen;
    for (const TuningRow& row : _rows) {
        if (!row.edited) continue;
        Key key = KeyOf(row);
        // Objects without an id share one override for their type: emit it once.
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
        seen.push_back(key);
        const TuningComponent& component = _components[row.component];
        result.push_back(
            FieldOverride{component.objectId, component.type, row.field, ValueText(row)});
    }
    return result;
}

TuningModel::Key TuningModel::KeyOf(const TuningRow& row) const {
    const TuningComponent& component = _components[row.component];
    return Key{component.objectId, component.type, row.field};
}

void TuningModel::RememberEdit(std::size_t index) {
    // The whole row is stored, because ApplyEdits needs its kind as well as its value.
    TuningRow& row = _rows[index];
    row.edited = true;
    _edits[KeyOf(row)] = row;
    _unapplied = true;
}

}  // namespace platform
