/*
 * Declares the maze record's fields plus the seed, and on creation publishes the record and turns
 * the seed into the level to play. CrossFieldProblems checks the limits that one field's own range
 * cannot express, because they depend on the other fields.
 */
#include "settings/MazeOptionsLoader.h"

#include "platform/core/EventLog.h"
#include "settings/SavePrefs.h"

namespace game {

using platform::Heading;
using platform::Range;

void DeclareOptionFields(platform::FieldVisitor& v, MazeOptions& o) {
    v("_mazeHeight", o.MazeHeight, Range{4, 24}, Heading{"Maze Settings"});
    v("_mazeWidth", o.MazeWidth, Range{4, 24});
    v("_additionalWallsToDestroy", o.AdditionalWallsToDestroy, Range{0, 10},
      Heading{"Chunk Settings"});
    v("_radiusOfSpawnArea", o.RadiusOfSpawnAreaInChunk, Range{0, 24});
    v("_minCoinsInPack", o.MinCoinsInPack, Range{1, 10}, Heading{"Coins Settings"});
    v("_maxCoinsInPack", o.MaxCoinsInPack, Range{1, 10});
}

void MazeOptionsLoader::DeclareFields(platform::FieldVisitor& v) {
    // The base declares the record's fields; the seed is added here because it is not part of
    // MazeOptions and so is not published with it.
    OptionsLoader::DeclareFields(v);
    v("_seedNumber", _seedNumber, Heading{"Seed Settings"});
}

void MazeOptionsLoader::OnCreate() {
    ApplyLevelBand(*this);
    Publish();
    // SetLevelSeed takes its setting from SeedNumber and overwrites it with the level, so this
    // assignment must come first. With level 5 stored and no replay chosen, 0 goes in and 5 comes
    // out, while _seedNumber keeps the 0.
    SavePrefs::SeedNumber = _seedNumber;
    SavePrefs::SetLevelSeed();
    // Each attempt's record starts with the level it plays.
    platform::LogEvent(GetScene(), "level",
                       {{"level", SavePrefs::LevelPlayed()},
                        {"testLaunch", SavePrefs::IsTestLaunch()}});
}

std::vector<MazeOptionsLoader::Problem> MazeOptionsLoader::CrossFieldProblems() const {
    std::vector<Problem> problems;
    const int height = _values.MazeHeight;
    const int width = _values.MazeWidth;
    const int radius = _values.RadiusOfSpawnAreaInChunk;
    const int minCoins = _values.MinCoinsInPack;
    const int maxCoins = _values.MaxCoinsInPack;
    const int side = height < width ? height : width;
    // The shorter side is the limit: a 10 x 6 maze accepts a radius of 2 to 6, though the field's
    // own range runs to 24.
    if (radius < 2 || radius > side)
        problems.push_back({"_radiusOfSpawnArea", radius,
                            "2 ... " + std::to_string(side) +
                                " (the spawn block must fit the maze's height and width and hold a neighbour cell)"});
    if (minCoins > maxCoins)
        problems.push_back({"_minCoinsInPack", minCoins,
                            "at most _maxCoinsInPack (" + std::to_string(maxCoins) + ")"});
    // A pack lies in its chunk's coin area: the chunk less its row and column facing the
    // maze's middle, so every pack size must fit (rows / 2 - 1) x (columns / 2 - 1) cells.
    const int coinArea = (height / 2 - 1) * (width / 2 - 1);
    // Halves round down, so a 7 x 6 maze has (3 - 1) x (3 - 1) = 4 cells and a maximum of 5 is a
    // problem.
    if (maxCoins > coinArea)
        problems.push_back({"_maxCoinsInPack", maxCoins,
                            "at most " + std::to_string(coinArea) +
                                " (the cells of a chunk's coin area in a " + std::to_string(height) +
                                " x " + std::to_string(width) + " maze)"});
    return problems;
}

}  // namespace game
