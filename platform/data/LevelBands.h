#pragma once
// The scene file's "levelBands" table: runs of level numbers, each setting tuning fields of
// component types for the levels it covers. The loader validates the table with the file and
// hands it to the scene as a service; components that want their band's values (the settings
// loaders) call Apply on themselves in their creation hook, once the level number is known.
// A level no band covers keeps the file's values.
#include <climits>
#include <string>
#include <vector>

#include "platform/data/SceneLoader.h"

namespace platform {

class Component;

struct LevelBand {
    int firstLevel = 1;        // >= 1
    int lastLevel = INT_MAX;   // inclusive; INT_MAX for a band open to the end
    // Values for every component of a type: objectId empty, valueText a JSON bool, number or
    // enum name already checked against the field's declaration and tuning range.
    std::vector<FieldOverride> values;
};

class LevelBands {
public:
    void Set(std::vector<LevelBand> bands) { _bands = std::move(bands); }
    const std::vector<LevelBand>& Bands() const { return _bands; }

    // The band holding `level`, or null.
    const LevelBand* BandOf(int level) const;
    // Writes the values of `level`'s band for the component's type into its fields. Returns
    // how many fields were set (0 without a band or without values for that type).
    int Apply(Component& component, int level) const;

private:
    std::vector<LevelBand> _bands;  // in level order, not overlapping
};

// Writes band values into a component's fields (bool, int, float, enum fields only).
int ApplyBandValues(Component& component, const std::vector<FieldOverride>& values);

}  // namespace platform
