#pragma once
// One quadrant of the maze: its cells, the maze corner it touches and the square block of spawn
// positions in that corner.

#include "maze/Grid2D.h"
#include "platform/core/Math.h"

namespace game {

class Book;
class MazeCell;

enum class HorizontalLocations : int { undefined = 0, left = 1, right = 2 };
enum class VerticalLocations : int { undefined = 0, top = 1, bottom = 2 };

struct Chunk {
    // The chunk receives a book and its ghost (every chunk but the first).
    bool BookSpawn = false;
    // The book placed in this chunk by spawning; null otherwise.
    Book* ContainedBook = nullptr;
    // Floor positions (x, 0, z) of the R x R spawn block, [row offset, column offset].
    Grid2D<platform::Vec3> SpawnPositions;
    // The chunk's cells, [chunk row, chunk column]; they belong to the maze generator.
    Grid2D<MazeCell*> MazeCells;
    HorizontalLocations HorizontalLocation = HorizontalLocations::undefined;
    VerticalLocations VerticalLocation = VerticalLocations::undefined;

    // Where the chunk starts in the maze (run-time bookkeeping for tools and the dump).
    int FirstRow = 0;
    int FirstCol = 0;
};

}  // namespace game
