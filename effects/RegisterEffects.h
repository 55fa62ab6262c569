#pragma once
// Registers the effects' component types with the scene loader under their class names.
namespace platform {
class ComponentRegistry;
}

namespace game {

void RegisterEffects(platform::ComponentRegistry& registry);

}  // namespace game
