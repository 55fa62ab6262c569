#pragma once
// Copies the level's layout settings into MazeOptions in its creation hook, then hands the seed
// setting to SavePrefs, which fixes the level number and seeds the random generator before any
// start hook runs.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "settings/MazeOptions.h"

namespace game {

class MazeOptionsLoader : public platform::Component {
public:
    void DeclareFields(platform::FieldVisitor& v) override;
    void OnCreate() override;

    // True once any MazeOptionsLoader has filled the record in this process.
    static bool HasLoaded() { return _loadedOnce; }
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
    static inline bool _loadedOnce = false;

    int _mazeHeight = 0;
    int _mazeWidth = 0;
    int _additionalWallsToDestroy = 0;
    int _radiusOfSpawnArea = 0;
    int _minCoinsInPack = 0;
    int _maxCoinsInPack = 0;
    int _seedNumber = 0;
};

}  // namespace game
