#include "effects/RegisterEffects.h"

#include "effects/CameraFollowScript.h"
#include "platform/data/ComponentRegistry.h"

namespace game {

void RegisterEffects(platform::ComponentRegistry& registry) {
    registry.Register<CameraFollowScript>("CameraFollowScript");
}

}  // namespace game
