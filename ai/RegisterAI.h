#pragma once
// Registers the ghosts' component types with the scene loader.

namespace platform {
class ComponentRegistry;
}

namespace game {

void RegisterAI(platform::ComponentRegistry& registry);

}  // namespace game
