#pragma once
// The level layout's loader (see OptionsLoader). Besides the record it carries the seed
// setting, which it hands to SavePrefs once the record is in the scene: that fixes the level
// number and seeds the random generator before any start hook runs.

#include <string>
#include <vector>

#include "platform/core/Fields.h"
#include "settings/MazeOptions.h"
#include "settings/OptionsLoader.h"

namespace game {

void DeclareOptionFields(platform::FieldVisitor& v, MazeOptions& o);

class MazeOptionsLoader : public OptionsLoader<MazeOptions> {
public:
    void DeclareFields(platform::FieldVisitor& v) override;
    void OnCreate() override;

    // The scene's seed setting (0 plays the stored level, see SavePrefs::SetLevelSeed).
    int SeedSetting() const { return _seedNumber; }

    // Limits across fields that the scene data must respect, as (field, value, expected)
    // problems: the spawn block must fit the maze and hold a neighbour cell (2 <= radius <=
    // height and width), a coin pack's minimum must not exceed its maximum, and the maximum
    // must fit a chunk's coin area.
    struct Problem {
        const char* field;
        int value;
        std::string expected;
    };
    std::vector<Problem> CrossFieldProblems() const;

private:
    int _seedNumber = 0;
};

}  // namespace game
