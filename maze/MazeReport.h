#pragma once
// The level report's entries for the maze: the carved layout, the standing walls, the chunks
// and the pillars.
namespace platform {
class ComponentRegistry;
}

namespace game {

void AddMazeReport(platform::ComponentRegistry& registry);

}  // namespace game
