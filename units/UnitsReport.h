#pragma once
// The level report's entries for the player, and for how the attempts of the run went.
namespace platform {
class ComponentRegistry;
}

namespace game {

void AddUnitsReport(platform::ComponentRegistry& registry);

}  // namespace game
