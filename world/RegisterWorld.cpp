#include "world/RegisterWorld.h"
#include "world/WorldReport.h"

#include "platform/data/ComponentRegistry.h"
#include "world/Coin.h"
#include "world/CoinsHandler.h"
#include "world/CoinsUI.h"
#include "world/Spawner.h"

namespace game {

void RegisterWorld(platform::ComponentRegistry& registry) {
    registry.Register<Spawner>("Spawner");
    registry.Register<Coin>("Coin");
    registry.Register<CoinsHandler>("CoinsHandler");
    registry.Register<CoinsUI>("CoinsUI");
    // The placement is built from the maze; every listed unit and book is placed.
    registry.NeedReferences("Spawner", {"_mazeGenerator", "_units", "_books"});
    registry.AddValueCheck("Spawner", [](const platform::Component& values, auto& problems) {
        for (const auto& p : static_cast<const Spawner&>(values).SceneDataProblems())
            problems.push_back({p.field, p.value, p.expected});
    });
    // What the level report says about this folder's components.
    AddWorldReport(registry);
}

}  // namespace game
