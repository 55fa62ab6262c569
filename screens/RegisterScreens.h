#pragma once
namespace platform {
class ComponentRegistry;
}

namespace game {

// Makes the screen components known to the scene loader, and refuses a level whose victory
// screen lists no ghost (it could never be won).
void RegisterScreens(platform::ComponentRegistry& registry);

}  // namespace game
