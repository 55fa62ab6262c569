#pragma once
// Layout record of the level, filled by MazeOptionsLoader when a level scene is created and held
// by the scene (scene.Service<MazeOptions>()), kept across a reload.
// Rows run along world z (first grid index), columns along world x (second index).

namespace game {

struct MazeOptions {
    int MazeHeight = 0;
    int MazeWidth = 0;
    int AdditionalWallsToDestroy = 0;
    int RadiusOfSpawnAreaInChunk = 0;
    int MinCoinsInPack = 0;
    // Inclusive upper bound of a coin pack's size.
    int MaxCoinsInPack = 0;
};

}  // namespace game
