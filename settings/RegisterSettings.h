#pragma once
// Registers the settings loaders with the scene loader. A level without one of the loaders is
// refused only while that record has never been loaded in this process (its values would be
// zeros); afterwards the scene keeps the previous level's values.

namespace platform {
class ComponentRegistry;
}

namespace game {

void RegisterSettings(platform::ComponentRegistry& registry);

}  // namespace game
