#pragma once
// The level report's entry for the coins: the packs placed, the coins taken and the wallet.
namespace platform {
class ComponentRegistry;
}

namespace game {

void AddWorldReport(platform::ComponentRegistry& registry);

}  // namespace game
