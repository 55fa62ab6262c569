/*
 * Writes the "coins" section of the level report: the packs as placed, the number taken and the
 * wallet's two counts. It changes nothing in the scene, reading what Spawner, Coin and
 * CoinsHandler hold at the time of the call.
 */
#include "world/WorldReport.h"

#include "platform/core/Scene.h"
#include "platform/data/ComponentRegistry.h"
#include "world/Coin.h"
#include "world/CoinsHandler.h"
#include "world/Spawner.h"

namespace game {

namespace {

using platform::ReportNode;
using platform::Scene;

bool WriteCoins(const Scene& scene, ReportNode out) {
    const Spawner* spawner = scene.FindComponent<Spawner>();
    if (!spawner) return false;
    ReportNode packs = out["packs"].MakeList();
    for (const auto& pack : spawner->CoinPacks()) {
        ReportNode cells = packs.Append().MakeList();
        for (const Spawner::ElementIndexes& e : pack) {
            ReportNode cell = cells.Append();
            cell.Append() = e.Z;
            cell.Append() = e.X;
        }
    }
    // Collected coins are inactive, so the search has to include inactive objects or the count
    // would stay at 0.
    int taken = 0;
    for (const Coin* coin : scene.FindComponents<Coin>(/*includeInactive=*/true))
        taken += coin->Object().ActiveSelf() ? 0 : 1;
    out["taken"] = taken;
    const CoinsHandler* wallet = scene.FindComponent<CoinsHandler>(/*includeInactive=*/true);
    if (wallet) {
        out["wallet"] = wallet->CoinsAmount();
        out["levelCoins"] = wallet->TempCoinsAmount();
    } else {
        // Null tells a missing wallet from one that holds 0 coins.
        out["wallet"] = nullptr;
        out["levelCoins"] = nullptr;
    }
    return true;
}

}  // namespace

void AddWorldReport(platform::ComponentRegistry& registry) { registry.AddReportSection("coins", &WriteCoins); }

}  // namespace game
