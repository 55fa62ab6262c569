/*
 * Adds coins to the caller's list without clearing it, with y set to 0 so that they are floor
 * points.
 */
#include "bot/CoinTargets.h"

#include "platform/core/SceneObject.h"
#include "world/Coin.h"

namespace bot {

void AppendLyingCoins(const platform::Scene& scene, std::vector<platform::Vec3>& out) {
    for (const game::Coin* coin : scene.FindComponents<game::Coin>()) {
        const platform::Vec3 p = coin->GetTransform().Position();
        out.emplace_back(p.x, 0.0f, p.z);
    }
}

}  // namespace bot
