/*
 * Finds the scene's level bands and its maze loader, and leaves the given loader untouched when
 * either is absent or no band is listed.
 */
#include "settings/LevelBand.h"

#include "platform/core/Scene.h"
#include "platform/data/LevelBands.h"
#include "settings/MazeOptionsLoader.h"
#include "settings/SavePrefs.h"

namespace game {

void ApplyLevelBand(platform::Component& loader) {
    if (!loader.HasObject()) return;
    platform::Scene& scene = loader.GetScene();
    const auto* bands = scene.FindService<platform::LevelBands>();
    if (!bands || bands->Bands().empty()) return;
    const auto* maze = scene.FindComponent<MazeOptionsLoader>(true);
    if (!maze) return;
    // A seed setting of 7 asks for level 7's band, a negative one for level 1's.
    bands->Apply(loader, SavePrefs::LevelToPlay(maze->SeedSetting()));
}

}  // namespace game
