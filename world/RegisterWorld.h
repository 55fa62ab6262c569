#pragma once
// Registers the map grid's component types with the scene loader under their class names.

namespace platform {
class ComponentRegistry;
}

namespace game {

void RegisterWorld(platform::ComponentRegistry& registry);

}  // namespace game
