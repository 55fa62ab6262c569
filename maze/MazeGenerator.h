#pragma once
// Builds the level's maze at start: carves a perfect maze from the level-seeded random
// generator, clones one cell per grid place, marks the boundary walls, cuts four chunks and
// thins their walls, raises OnCreatingMaze, and finally bakes the navigation surface.
// Random draws, in order: one per carved cell, then AdditionalWallsToDestroy per chunk.

#include <vector>

#include "maze/Chunk.h"
#include "maze/Grid2D.h"
#include "maze/MazeCell.h"
#include "maze/MazeCellInfo.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/navigation/NavSurface.h"
#include "settings/MazeOptions.h"

namespace game {

class MazeGenerator : public platform::Component {
public:
    // Side of a cell in world units, read by book placement; cells are always one unit apart.
    float CellSize = 1.0f;
    // Bounds of CellSize in world units. A book is placed half a CellSize from its spawn cell
    // towards a neighbouring cell of the block; past two cell spacings it would leave the block,
    // and on a block at the edge the maze.
    static constexpr double kMinCellSize = 0.001;
    static constexpr double kMaxCellSize = 2.0;
    // Raised once, when the cells, chunks and thinning are complete and before the bake.
    // Subscribers are called in subscription order.
    platform::Event<> OnCreatingMaze;

    void DeclareFields(platform::FieldVisitor& v) override;
    void OnStart() override;

    const Grid2D<MazeCell*>& Maze() const { return _maze; }
    const std::vector<Chunk>& Chunks() const { return _chunks; }
    std::vector<Chunk>& Chunks() { return _chunks; }
    // The wall flags exactly as carving returned them, before thinning or anything else.
    const Grid2D<MazeCellInfo>& CarvedLayout() const { return _carvedLayout; }

    // Hides every active non-edge wall whose collider overlaps the sphere, then refreshes the
    // cells whose own collider overlaps it. Makes no random draws.
    void DestroyWallsInRange(const platform::Vec3& originPosition, float range);

private:
    friend struct MazeGeneratorProbe;  // lets tests and benchmarks run the private steps

    // The scene's layout record (its size, wall thinning and spawn block).
    const MazeOptions& Layout() const;

    // A grid of rows x cols cells, carved.
    static Grid2D<MazeCellInfo> InitializeMazeCells(int rows, int cols);
    static Grid2D<MazeCellInfo> GenerateMazePaths(int rows, int cols);
    static void RemoveWall(MazeCellInfo& current, MazeCellInfo& chosen);

    void CreateMap();
    void BakeNavMesh();
    std::vector<Chunk> CreateMazeChunks(const Grid2D<MazeCell*>& maze) const;
    Chunk CreateChunk(const Grid2D<MazeCell*>& maze, int firstRow, int firstCol,
                      int chunkRows, int chunkCols) const;
    void DestroyRandomWallsInChunk(Chunk& chunk);

    platform::Ref<platform::Transform> _cellsContainer;
    platform::Ref<MazeCell> _cellTemplate;
    platform::Ref<platform::NavSurface> _surface;
    Grid2D<MazeCell*> _maze;
    std::vector<Chunk> _chunks;
    Grid2D<MazeCellInfo> _carvedLayout;
};

}  // namespace game
