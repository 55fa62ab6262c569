#include "settings/MazeOptionsLoader.h"

#include "platform/core/EventLog.h"
#include "settings/LevelBand.h"

#include "settings/SavePrefs.h"

namespace game {

using platform::Heading;
using platform::Range;

void MazeOptionsLoader::DeclareFields(platform::FieldVisitor& v) {
    v("_mazeHeight", _mazeHeight, Range{4, 24}, Heading{"Maze Settings"});
    v("_mazeWidth", _mazeWidth, Range{4, 24});
    v("_additionalWallsToDestroy", _additionalWallsToDestroy, Range{0, 10},
      Heading{"Chunk Settings"});
    v("_radiusOfSpawnArea", _radiusOfSpawnArea, Range{0, 24});
    v("_minCoinsInPack", _minCoinsInPack, Range{1, 10}, Heading{"Coins Settings"});
    v("_maxCoinsInPack", _maxCoinsInPack, Range{1, 10});
    v("_seedNumber", _seedNumber, Heading{"Seed Settings"});
}

void MazeOptionsLoader::OnCreate() {
    ApplyLevelBand(*this);
    MazeOptions::MazeWidth = _mazeWidth;
    MazeOptions::MazeHeight = _mazeHeight;
    MazeOptions::AdditionalWallsToDestroy = _additionalWallsToDestroy;
    MazeOptions::RadiusOfSpawnAreaInChunk = _radiusOfSpawnArea;
    MazeOptions::MinCoinsInPack = _minCoinsInPack;
    MazeOptions::MaxCoinsInPack = _maxCoinsInPack;
    _loadedOnce = true;
    SavePrefs::SeedNumber = _seedNumber;
    SavePrefs::SetLevelSeed();
    // Each attempt's record starts with the level it plays.
    platform::LogEvent(GetScene(), "level",
                       {{"level", SavePrefs::LevelPlayed()}, {"testLaunch", SavePrefs::IsTestLaunch()}});
}

std::vector<MazeOptionsLoader::Problem> MazeOptionsLoader::CrossFieldProblems() const {
    std::vector<Problem> problems;
    const int side = _mazeHeight < _mazeWidth ? _mazeHeight : _mazeWidth;
    if (_radiusOfSpawnArea < 2 || _radiusOfSpawnArea > side)
        problems.push_back({"_radiusOfSpawnArea", _radiusOfSpawnArea,
                            "2 ... " + std::to_string(side) +
                                " (the spawn block must fit the maze's height and width and hold a neighbour cell)"});
    if (_minCoinsInPack > _maxCoinsInPack)
        problems.push_back({"_minCoinsInPack", _minCoinsInPack,
                            "at most _maxCoinsInPack (" + std::to_string(_maxCoinsInPack) + ")"});
    // A pack lies in its chunk's coin area: the chunk less its row and column facing the
    // maze's middle, so every pack size must fit (rows / 2 - 1) x (columns / 2 - 1) cells.
    const int coinArea = (_mazeHeight / 2 - 1) * (_mazeWidth / 2 - 1);
    if (_maxCoinsInPack > coinArea)
        problems.push_back({"_maxCoinsInPack", _maxCoinsInPack,
                            "at most " + std::to_string(coinArea) +
                                " (the cells of a chunk's coin area in a " + std::to_string(_mazeHeight) +
                                " x " + std::to_string(_mazeWidth) + " maze)"});
    return problems;
}

}  // namespace game
