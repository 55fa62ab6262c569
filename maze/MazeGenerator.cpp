/*
 * Carves wall flags into a grid of plain records, then turns the records into cloned scene objects
 * and cuts the result into four quadrants. CreateMap drives this: GenerateMazePaths fills
 * _carvedLayout, the clones go into _maze, and the chunks hold the same cell pointers, so a wall
 * hidden through a chunk is hidden for users of _maze too. Carving and thinning both draw from
 * platform::Random, so the order of these steps helps decide the layout. The bake comes last,
 * after OnCreatingMaze has been raised.
 */
#include "maze/MazeGenerator.h"

#include <algorithm>

#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/navigation/NavSurface.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "settings/MazeOptions.h"

namespace game {

const MazeOptions& MazeGenerator::Layout() const { return GetScene().Service<MazeOptions>(); }

// RegisterMaze lists "_cellTemplate" and "_surface" by these same strings as needed references, so
// a rename must be made in both places.
void MazeGenerator::DeclareFields(platform::FieldVisitor& v) {
    v("CellSize", CellSize, platform::Range{kMinCellSize, kMaxCellSize});
    v("_cellsContainer", _cellsContainer);
    v("_cellTemplate", _cellTemplate);
    v("_surface", _surface);
}

// The bake must follow CreateMap, so that it works on the walls left standing after carving and
// thinning.
void MazeGenerator::OnStart() {
    CreateMap();
    BakeNavMesh();
}

// ---- carving ----------------------------------------------------------------------------

Grid2D<MazeCellInfo> MazeGenerator::InitializeMazeCells(int rows, int cols) {
    Grid2D<MazeCellInfo> grid(rows, cols);
    for (int z = 0; z < rows; ++z) {
        for (int x = 0; x < cols; ++x) {
            // Row comes before column here; swapping them would transpose Xpos and Zpos, which
            // carving uses as grid indices.
            MazeCellInfo info(z, x);
            // Cells start with only left and down walls, so the last row and column need these
            // extra flags to close the maze.
            if (z == rows - 1) info.HasTopWall = true;
            if (x == cols - 1) info.HasRightWall = true;
            grid.at(z, x) = info;
        }
    }
    return grid;
}

// Expects two adjacent cells. Going from (z 2, x 3) to (z 3, x 3), the columns match and chosen
// has the higher row, so chosen loses its down wall; the opposite step clears the same flag.
void MazeGenerator::RemoveWall(MazeCellInfo& current, MazeCellInfo& chosen) {
    if (current.Xpos == chosen.Xpos) {
        if (current.Zpos > chosen.Zpos) {
            current.HasDownWall = false;
        } else {
            chosen.HasDownWall = false;
        }
    } else {
        if (current.Xpos > chosen.Xpos) {
            current.HasLeftWall = false;
        } else {
            chosen.HasLeftWall = false;
        }
    }
}

Grid2D<MazeCellInfo> MazeGenerator::GenerateMazePaths(int rows, int cols) {
    Grid2D<MazeCellInfo> grid = InitializeMazeCells(rows, cols);
    // An empty grid has no cell (0, 0) to start from.
    if (rows == 0 || cols == 0) return grid;

    // The stack and candidate list hold grid indices; the candidate order and the single draw
    // per step fix which layout a level number produces.
    std::vector<MazeCellInfo*> stack;
    // A cell is pushed only when it is first visited, so the stack cannot outgrow the number of
    // cells.
    stack.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
    MazeCellInfo* candidates[4];

    // These pointers stay valid because the grid is not resized while carving runs.
    MazeCellInfo* current = &grid.at(0, 0);
    current->Visited = true;
    for (;;) {
        const int z = current->Zpos;
        const int x = current->Xpos;
        int count = 0;
        if (z > 0 && !grid.at(z - 1, x).Visited) candidates[count++] = &grid.at(z - 1, x);
        if (x > 0 && !grid.at(z, x - 1).Visited) candidates[count++] = &grid.at(z, x - 1);
        if (z < rows - 1 && !grid.at(z + 1, x).Visited) candidates[count++] = &grid.at(z + 1, x);
        if (x < cols - 1 && !grid.at(z, x + 1).Visited) candidates[count++] = &grid.at(z, x + 1);

        MazeCellInfo* next;
        if (count > 0) {
            // The draw is made even for a single candidate; skipping it could shift later draws
            // and change the layout.
            MazeCellInfo* chosen = candidates[platform::Random::Range(0, count)];
            RemoveWall(*current, *chosen);
            chosen->Visited = true;
            stack.push_back(chosen);
            next = chosen;
        } else {
            // A single-cell maze has nothing to pop: it is already complete.
            if (stack.empty()) break;
            // A newly chosen cell is on top of the stack itself, so at a dead end the first pop
            // returns that same cell and the next pop its predecessor.
            next = stack.back();
            stack.pop_back();
        }
        // Only a pop can leave the stack empty. In a 1 x 2 maze the second cell is pushed, finds
        // no neighbour, is popped, and carving ends here.
        if (stack.empty()) break;
        current = next;
    }
    return grid;
}

// ---- building ---------------------------------------------------------------------------

void MazeGenerator::CreateMap() {
    const int rows = Layout().MazeHeight;
    const int cols = Layout().MazeWidth;
    _maze = Grid2D<MazeCell*>(rows, cols, nullptr);
    // Cells receive copies of these records, so later wall changes do not reach _carvedLayout.
    _carvedLayout = GenerateMazePaths(rows, cols);

    platform::Scene& scene = GetScene();
    platform::Transform* container = _cellsContainer.Get();
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const MazeCellInfo& info = _carvedLayout.at(i, j);
            MazeCell* cell = nullptr;
            if (_cellTemplate) {
                // The walls the cell lacks are hidden, and the rest shrunk, before the clone's
                // hooks run: a hidden wall's collider is then never registered only to be
                // taken out again, and the others register at their final size.
                scene.Instantiate(_cellTemplate->Object(), container,
                                  platform::Vec3(static_cast<float>(info.Xpos), 0.0f,
                                                 static_cast<float>(info.Zpos)),
                                  platform::IdentityRotation(),
                                  [&cell, &info](platform::SceneObject& clone) {
                                      // The result goes into the local variable read right after
                                      // Instantiate, so the callback has to run within that call.
                                      cell = clone.GetComponent<MazeCell>();
                                      if (!cell) return;
                                      // CreateWalls reads the flags from CellInfo, so the record
                                      // must be copied first.
                                      cell->CellInfo = info;
                                      cell->CreateWalls();
                                      cell->ChangeScalesToAvoidGlitches();
                                  });
            }
            // The grid entry stays null here, which is why the chunk code checks its cells for
            // null.
            if (!cell) continue;
            _maze.at(i, j) = cell;

            // Edge marks must be set before thinning, which uses them to spare the boundary.
            if (i == 0) {
                if (cell->DownWall) cell->DownWall->OnTheEdge = true;
            } else if (i == rows - 1) {
                if (cell->TopWall) cell->TopWall->OnTheEdge = true;
            }
            if (j == 0) {
                if (cell->LeftWall) cell->LeftWall->OnTheEdge = true;
            } else if (j == cols - 1) {
                if (cell->RightWall) cell->RightWall->OnTheEdge = true;
            }
        }
    }

    _chunks = CreateMazeChunks(_maze);
    if (Layout().AdditionalWallsToDestroy >= 1) {
        for (Chunk& chunk : _chunks) DestroyRandomWallsInChunk(chunk);
    }
    OnCreatingMaze.Raise();
}

void MazeGenerator::BakeNavMesh() {
    if (_surface) _surface->Bake();
}

// ---- chunks and thinning ----------------------------------------------------------------

std::vector<Chunk> MazeGenerator::CreateMazeChunks(const Grid2D<MazeCell*>& maze) const {
    const int rows = maze.Rows();
    const int cols = maze.Cols();
    // Halves round down, so an odd size leaves its middle line outside the chunks: 7 rows give
    // chunks starting at rows 0 and 4 with 3 rows each, and row 3 belongs to neither.
    const int chunkRows = (rows - rows % 2) / 2;
    const int chunkCols = (cols - cols % 2) / 2;
    int count = 0;
    std::vector<Chunk> chunks;
    chunks.reserve(4);
    for (int h = 0; h < 2; ++h) {
        for (int v = 0; v < 2; ++v) {
            const int firstRow = h == 0 ? 0 : (rows % 2 == 0 ? chunkRows : chunkRows + 1);
            const int firstCol = v == 0 ? 0 : (cols % 2 == 0 ? chunkCols : chunkCols + 1);
            Chunk chunk = CreateChunk(maze, firstRow, firstCol, chunkRows, chunkCols);
            // The first chunk, at row 0 and column 0 where carving starts, only advances the count
            // and gets no book.
            if (count >= 1 && count <= 3) {
                chunk.BookSpawn = true;
                ++count;
            } else if (count == 0) {
                ++count;
            }
            chunks.push_back(std::move(chunk));
        }
    }
    return chunks;
}

Chunk MazeGenerator::CreateChunk(const Grid2D<MazeCell*>& maze, int firstRow,
                                 int firstCol, int chunkRows, int chunkCols) const {
    const int rows = maze.Rows();
    const int cols = maze.Cols();
    Chunk chunk;
    chunk.FirstRow = firstRow;
    chunk.FirstCol = firstCol;
    chunk.MazeCells = Grid2D<MazeCell*>(chunkRows, chunkCols, nullptr);
    int edgeRow = 0;
    int edgeCol = 0;
    for (int g = 0; g < chunkRows; ++g) {
        for (int k = 0; k < chunkCols; ++k) {
            const int z = firstRow + g;
            const int x = firstCol + k;
            chunk.MazeCells.at(g, k) = maze.at(z, x);
            if (z == 0) {
                chunk.VerticalLocation = VerticalLocations::bottom;
                edgeRow = 0;
            } else if (z == rows - 1) {
                chunk.VerticalLocation = VerticalLocations::top;
                edgeRow = rows - 1;
            }
            if (x == 0) {
                chunk.HorizontalLocation = HorizontalLocations::left;
                edgeCol = 0;
            } else if (x == cols - 1) {
                chunk.HorizontalLocation = HorizontalLocations::right;
                edgeCol = cols - 1;
            }
        }
    }

    // A radius outside 2 ... min(rows, cols) would read outside the maze (too large) or leave
    // book placement without a neighbour cell in the block (too small), so it is clamped.
    const int largest = std::min(rows, cols);
    // The lower bound shrinks with the maze because std::clamp needs low <= high. The limit is the
    // whole maze, not the chunk: a radius of 10 in a 6 x 8 maze becomes 6, reaching beyond a 3 x 4
    // chunk.
    const int radius = std::clamp(Layout().RadiusOfSpawnAreaInChunk, std::min(2, largest), largest);
    chunk.SpawnPositions = Grid2D<platform::Vec3>(radius, radius, platform::Vec3(0.0f));
    // The block grows inwards from the corner. With 7 rows, radius 3 and edgeRow 6 it starts at
    // row 4 and covers rows 4 to 6.
    const int blockRow = edgeRow < 1 ? 0 : edgeRow - radius + 1;
    const int blockCol = edgeCol < 1 ? 0 : edgeCol - radius + 1;
    for (int i = 0; i < radius; ++i) {
        for (int j = 0; j < radius; ++j) {
            MazeCell* cell = maze.at(blockRow + i, blockCol + j);
            // A missing cell leaves its spawn position at the zero fill.
            if (!cell) continue;
            platform::Vec3 p = cell->GetTransform().Position();
            chunk.SpawnPositions.at(i, j) = platform::Vec3(p.x, 0.0f, p.z);
        }
    }
    return chunk;
}

void MazeGenerator::DestroyRandomWallsInChunk(Chunk& chunk) {
    std::vector<MazeWall*> walls;
    auto addWall = [&walls](const platform::Ref<MazeWall>& wall) {
        if (wall && wall->Object().ActiveSelf() && !wall->OnTheEdge) walls.push_back(wall.Get());
    };
    for (MazeCell* cell : chunk.MazeCells) {
        if (!cell) continue;
        // The order of collection maps a drawn index to a wall, so changing it changes which walls
        // open.
        addWall(cell->LeftWall);
        addWall(cell->RightWall);
        addWall(cell->TopWall);
        addWall(cell->DownWall);
    }

    const int draws = Layout().AdditionalWallsToDestroy;
    for (int n = 0; n < draws; ++n) {
        const int k = platform::Random::Range(0, static_cast<int>(walls.size()));
        // A chunk without candidates (only in a maze below 4 x 4) keeps its draw order but
        // has nothing to open.
        if (walls.empty()) continue;
        // Drawn walls stay in the list and may be drawn again, so the setting is an upper limit:
        // indices 4, 4, 7 open two walls.
        walls[static_cast<std::size_t>(k)]->Object().SetActive(false);
    }

    // Hiding a wall object does not touch CellInfo, so the flags are refreshed once the draws are
    // done.
    for (MazeCell* cell : chunk.MazeCells) {
        if (cell) cell->UpdateWallStates();
    }
}

void MazeGenerator::DestroyWallsInRange(const platform::Vec3& originPosition, float range) {
    std::vector<platform::Collider*> colliders;
    GetScene().Service<platform::PhysicsWorld>().OverlapSphere(
        originPosition, range, platform::LayerMask::All(), colliders);
    for (platform::Collider* collider : colliders) {
        MazeWall* wall = collider->Object().GetComponent<MazeWall>();
        if (wall && wall->Object().ActiveSelf() && !wall->OnTheEdge) {
            wall->Object().SetActive(false);
        }
    }
    // A separate pass, so that a cell is refreshed only after all walls in the list were handled,
    // whatever order the query returned.
    for (platform::Collider* collider : colliders) {
        if (MazeCell* cell = collider->Object().GetComponent<MazeCell>()) cell->UpdateWallStates();
    }
}

}  // namespace game
