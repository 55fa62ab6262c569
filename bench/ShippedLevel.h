#pragma once
// What the whole-level benchmarks share: the shipped level's text as the game embeds it, the
// game's component registry, and load options that resize the maze.
#include <string>

#include "app/EmbeddedLevel.h"
#include "app/RegisterGame.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/SceneLoader.h"

namespace bench {

inline std::string ShippedLevel() { return std::string(app::EmbeddedLevelText()); }

// The game's registry, made once per process.
inline platform::ComponentRegistry& Registry() {
    static platform::ComponentRegistry registry;
    static const bool registered = (game::RegisterGame(registry), true);
    (void)registered;
    return registry;
}

// Overrides that make the maze size × size cells.
inline platform::LoadOptions MazeSize(int size) {
    platform::LoadOptions options;
    for (const char* field : {"_mazeHeight", "_mazeWidth"})
        options.overrides.push_back({"", "MazeOptionsLoader", field, std::to_string(size)});
    return options;
}

}  // namespace bench
