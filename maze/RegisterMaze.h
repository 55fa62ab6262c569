#pragma once
// Registers the maze's component types with the scene loader under their class names.

namespace platform {
class ComponentRegistry;
}

namespace game {

void RegisterMaze(platform::ComponentRegistry& registry);

}  // namespace game
