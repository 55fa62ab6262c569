#pragma once
// What the tuning panel shows and edits, without any drawing: the declared fields of the
// scene's components of chosen types, grouped under their headings, with a pending value per
// field. Edits change only the pending values (never the live components), are clamped to the
// field's tuning range, and turn into field overrides for a reload or a write to the scene file.
#include <cstddef>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/data/SceneLoader.h"

namespace platform {

class Scene;

enum class TuningKind {
    Bool,
    Int,
    Float,
    Enum,
    Other,  // a declared field the panel cannot edit (references, vectors, text, ...)
};

struct TuningRow {
    std::size_t component = 0;  // index into TuningModel::Components()
    std::string field;
    TuningKind kind = TuningKind::Other;
    bool hasRange = false;
    double min = 0.0;  // both ends inclusive
    double max = 0.0;
    std::vector<std::string> enumNames;  // indexed by value
    // The pending value: boolValue for Bool, intValue for Int and Enum, floatValue for Float.
    bool boolValue = false;
    int intValue = 0;
    float floatValue = 0.0f;
    bool edited = false;  // changed in the panel (it stays edited across reloads)
};

// Consecutive fields under one heading declaration. A field without a heading of its own
// stays in the group of the last heading declared before it; `heading` is empty for fields
// declared before any heading.
struct TuningGroup {
    std::string heading;
    std::string subheading;  // empty: no nested heading
    std::size_t firstRow = 0;
    std::size_t rowCount = 0;
};

struct TuningComponent {
    std::string objectId;  // scene-file id of its object; empty for objects made at run time
    std::string objectName;
    std::string type;
    std::vector<TuningGroup> groups;
};

class TuningModel {
public:
    explicit TuningModel(std::vector<std::string> componentTypes);

    // Re-reads the components of the configured types from the scene, in scene order (after a
    // load or reload). Rows take the live values, except rows edited earlier, which keep their
    // pending value.
    void Collect(const Scene& scene);

    const std::vector<TuningComponent>& Components() const { return _components; }
    const std::vector<TuningRow>& Rows() const { return _rows; }

    // Sets a pending value; returns false (nothing changed) when the row is of another kind
    // or the value is not a finite number. Numbers are clamped into the tuning range; Int rows
    // take the nearest whole number, Enum rows a valid value.
    bool SetBool(std::size_t row, bool value);
    bool SetNumber(std::size_t row, double value);
    // Records that the current edits went to the running game (a reload with Overrides()).
    void MarkApplied();
    // Forgets the edits made since the last MarkApplied; their rows show the running values.
    void DiscardEdits();
    bool HasUnappliedEdits() const { return _unapplied; }

    // The scene-data text of a row's pending value (JSON: true, 3, 0.7, "Book").
    static std::string ValueText(const TuningRow& row);
    // One override per edited row, for that row's object (or, for an object without an id,
    // every component of that type), in row order.
    std::vector<FieldOverride> Overrides() const;

private:
    using Key = std::tuple<std::string, std::string, std::string>;  // object id, type, field
    Key KeyOf(const TuningRow& row) const;
    void RememberEdit(std::size_t row);
    void ApplyEdits();  // pending values of _edits over the rows read at the last Collect

    std::vector<std::string> _types;
    std::vector<TuningComponent> _components;
    std::vector<TuningRow> _rows;
    std::vector<TuningRow> _liveRows;  // the values read at the last Collect
    std::map<Key, TuningRow> _edits;   // pending values that outlive a reload
    std::map<Key, TuningRow> _applied; // the edits at the last MarkApplied
    bool _unapplied = false;
};

}  // namespace platform
