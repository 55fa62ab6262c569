/*
 * Fills the one registry it is handed with the component types a level can be built from: the
 * platform's shared types first, then those of each game module. It keeps no state and returns
 * nothing, so the caller owns the result and has to run it before loading a level with that
 * registry.
 */
#include "app/RegisterGame.h"

#include "ai/RegisterAI.h"
#include "books/RegisterBooks.h"
#include "effects/RegisterEffects.h"
#include "maze/RegisterMaze.h"
#include "platform/animation/Animator.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/RegisterRenderAssets.h"
#include "platform/ui/RegisterUi.h"
#include "screens/RegisterScreens.h"
#include "settings/RegisterSettings.h"
#include "units/RegisterUnits.h"
#include "world/RegisterWorld.h"

namespace game {

void RegisterGame(platform::ComponentRegistry& registry) {
    platform::RegisterRenderAssets(registry);
    platform::RegisterAnimation(registry);
    // The string is the registered name and is independent of the C++ class name: renaming the
    // class leaves it as it is, while editing the string changes the name the type is registered
    // under.
    registry.Register<platform::BoxCollider>("BoxCollider");
    registry.Register<platform::SphereCollider>("SphereCollider");
    registry.Register<platform::CharacterBody>("CharacterBody");
    registry.Register<platform::NavSurface>("NavSurface");
    registry.Register<platform::NavAgent>("NavAgent");

    // Each game module registers its own types behind one call, so only a new module needs a line
    // here.
    RegisterSettings(registry);
    RegisterMaze(registry);
    RegisterWorld(registry);
    RegisterUnits(registry);
    RegisterAI(registry);
    RegisterBooks(registry);
    // The level is embedded in the executable: its sprites are shapes, so no data folder is
    // needed and the game runs from any folder.
    platform::RegisterUi(registry, "");
    RegisterScreens(registry);
    RegisterEffects(registry);
}

}  // namespace game
