#pragma once
// The level report's entries for the level played, the stored progress, the pause and the
// player's settings.
namespace platform {
class ComponentRegistry;
}

namespace game {

void AddSettingsReport(platform::ComponentRegistry& registry);

}  // namespace game
