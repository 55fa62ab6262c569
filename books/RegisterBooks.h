#pragma once
// Registers the books' component types with the scene loader under their class names.

namespace platform {
class ComponentRegistry;
}

namespace game {

void RegisterBooks(platform::ComponentRegistry& registry);

}  // namespace game
