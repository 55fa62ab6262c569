#pragma once
// Gives a settings loader the values of the level band (the scene file's "levelBands") that
// holds the level about to be played, before the loader copies its fields into its record.
// The level is the one SavePrefs will pick from the scene's seed setting, so every loader of
// the scene agrees on it whatever their order. Without a band for the level, or without a
// MazeOptionsLoader in the scene, the loader keeps the file's values.
#include "platform/core/Component.h"

namespace game {

void ApplyLevelBand(platform::Component& loader);

}  // namespace game
