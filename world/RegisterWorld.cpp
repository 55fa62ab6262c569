#include "world/RegisterWorld.h"

#include "platform/data/ComponentRegistry.h"
#include "world/MapGrid.h"

namespace game {

void RegisterWorld(platform::ComponentRegistry& registry) {
    registry.Register<MapGrid>("MapGrid");
}

}  // namespace game
