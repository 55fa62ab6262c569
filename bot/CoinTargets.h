#pragma once
// What the bot sees of the coins: the floor positions of the coins still lying in the maze,
// which it walks over on its way, as a player picks up the coins he sees.
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace bot {

// Appends the position of every coin still lying (active) in the scene, in scene order.
void AppendLyingCoins(const platform::Scene& scene, std::vector<platform::Vec3>& out);

}  // namespace bot
