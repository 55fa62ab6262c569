#pragma once
// The level report's entries for the units (with the book each ghost guards) and for the
// ghosts' brains.
namespace platform {
class ComponentRegistry;
}

namespace game {

void AddAIReport(platform::ComponentRegistry& registry);

}  // namespace game
