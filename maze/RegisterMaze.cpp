#include "maze/RegisterMaze.h"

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
}

}  // namespace game
