#pragma once
// Layout record of the level, filled by MazeOptionsLoader when a level scene is created.
// Rows run along world z (first grid index), columns along world x (second index).

namespace game {

struct MazeOptions {
    static inline int MazeHeight = 0;
    static inline int MazeWidth = 0;
    static inline int AdditionalWallsToDestroy = 0;
    static inline int RadiusOfSpawnAreaInChunk = 0;
    static inline int MinCoinsInPack = 0;
    // Inclusive upper bound of a coin pack's size.
    static inline int MaxCoinsInPack = 0;
};

}  // namespace game
