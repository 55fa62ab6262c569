#include "maze/RegisterMaze.h"
#include "maze/MazeReport.h"

#include "maze/MapGrid.h"
#include "maze/MazeCell.h"
#include "maze/MazeGenerator.h"
#include "maze/MazeWall.h"
#include "maze/Pillar.h"
#include "maze/PillarScaler.h"
#include "maze/PillarsTemplateManager.h"
#include "platform/data/ComponentRegistry.h"

namespace game {

void RegisterMaze(platform::ComponentRegistry& registry) {
    registry.Register<MazeGenerator>("MazeGenerator");
    registry.Register<MazeCell>("MazeCell");
    registry.Register<MazeWall>("MazeWall");
    registry.Register<Pillar>("Pillar");
    registry.Register<PillarScaler>("PillarScaler");
    registry.Register<PillarsTemplateManager>("PillarsTemplateManager");
    registry.Register<MapGrid>("MapGrid");
    // Every level is a maze: a scene without one (say, its maze moved among the templates)
    // would start with nothing to walk.
    registry.RequireComponent("MazeGenerator", [] { return true; });
    // Cloned for every cell, and baked into what the ghosts walk on; a cell's walls are opened
    // by carving.
    registry.NeedReferences("MazeGenerator", {"_cellTemplate", "_surface"});
    registry.NeedReferences("MazeCell", {"LeftWall", "RightWall", "TopWall", "DownWall"});
    // The grid is built from the maze.
    registry.NeedReferences("MapGrid", {"_mazeGenerator"});
    // What the level report says about this folder's components.
    AddMazeReport(registry);
}

}  // namespace game
