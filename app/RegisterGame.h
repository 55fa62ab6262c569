#pragma once
// Makes every component type, asset kind and scene check of the game known to the scene loader.

namespace platform {
class ComponentRegistry;
}

namespace game {

void RegisterGame(platform::ComponentRegistry& registry);

}  // namespace game
