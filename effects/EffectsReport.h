#pragma once
// The level report's entry for the camera rig that follows the player.
namespace platform {
class ComponentRegistry;
}

namespace game {

void AddEffectsReport(platform::ComponentRegistry& registry);

}  // namespace game
