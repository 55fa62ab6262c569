#pragma once
// Registers the units' component types with the scene loader under their class names.
namespace platform {
class ComponentRegistry;
}

namespace game {

void RegisterUnits(platform::ComponentRegistry& registry);

}  // namespace game
