#include "units/RegisterUnits.h"

#include "platform/data/ComponentRegistry.h"
#include "units/MoveAndAnimSpeedRatio.h"
#include "units/PlayerController.h"

namespace game {

void RegisterUnits(platform::ComponentRegistry& registry) {
    registry.Register<PlayerController>("PlayerController");
    registry.Register<MoveAndAnimSpeedRatio>("MoveAndAnimSpeedRatio");
}

}  // namespace game
