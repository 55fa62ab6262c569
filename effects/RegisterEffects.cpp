#include "effects/RegisterEffects.h"

#include "effects/CameraFollowScript.h"
#include "effects/IdleRotater.h"
#include "platform/data/ComponentRegistry.h"

namespace game {

void RegisterEffects(platform::ComponentRegistry& registry) {
    registry.Register<CameraFollowScript>("CameraFollowScript");
    registry.Register<IdleRotater>("IdleRotater");
}

}  // namespace game
