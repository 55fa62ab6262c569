/*
 * Registers the loaders by name, makes each one required until its record has been loaded once,
 * and adds the maze's cross-field check and the settings part of the level report.
 */
#include "settings/RegisterSettings.h"
#include "settings/SettingsReport.h"

#include "platform/data/ComponentRegistry.h"
#include "settings/AIOptionsLoader.h"
#include "settings/BookOptionsLoader.h"
#include "settings/MazeOptionsLoader.h"
#include "settings/PlayerOptionsLoader.h"

namespace game {

void RegisterSettings(platform::ComponentRegistry& registry) {
    registry.Register<AIOptionsLoader>("AIOptionsLoader");
    registry.Register<BookOptionsLoader>("BookOptionsLoader");
    registry.Register<MazeOptionsLoader>("MazeOptionsLoader");
    registry.Register<PlayerOptionsLoader>("PlayerOptionsLoader");
    // The condition is a function, not a value, because HasLoaded turns true at the loader's first
    // Publish, after registration may long be over.
    registry.RequireComponent("AIOptionsLoader", [] { return !AIOptionsLoader::HasLoaded(); });
    registry.RequireComponent("BookOptionsLoader", [] { return !BookOptionsLoader::HasLoaded(); });
    registry.RequireComponent("MazeOptionsLoader", [] { return !MazeOptionsLoader::HasLoaded(); });
    registry.RequireComponent("PlayerOptionsLoader",
                              [] { return !PlayerOptionsLoader::HasLoaded(); });
    // The static_cast is unchecked, so the name given here must be the one MazeOptionsLoader is
    // registered under.
    registry.AddValueCheck("MazeOptionsLoader", [](const platform::Component& values, auto& problems) {
        for (const auto& p : static_cast<const MazeOptionsLoader&>(values).CrossFieldProblems())
            problems.push_back({p.field, std::to_string(p.value), p.expected});
    });
    // What the level report says about this folder's components.
    AddSettingsReport(registry);
}

}  // namespace game
