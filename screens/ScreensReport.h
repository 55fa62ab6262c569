#pragma once
// The level report's entry for the screen as a player sees it: which screen shows, where its
// buttons are and what its labels say.
namespace platform {
class ComponentRegistry;
}

namespace game {

void AddScreensReport(platform::ComponentRegistry& registry);

}  // namespace game
