/*
 * Binds each ghost component class to a text name in the registry, then hands the same registry to
 * AddAIReport for the report entries.
 */
#include "ai/RegisterAI.h"
#include "ai/AIReport.h"

#include "ai/AIAttack.h"
#include "ai/AIMover.h"
#include "ai/EnemyAI.h"
#include "ai/FlairArea.h"
#include "ai/Ghost.h"
#include "ai/StagesVisualizationHandler.h"
#include "ai/UnitFieldOfView.h"
#include "books/BookCollisionHandler.h"
#include "platform/data/ComponentRegistry.h"

namespace game {

void RegisterAI(platform::ComponentRegistry& registry) {
    // The text is separate from the C++ class name: renaming a class must leave its string alone
    // while stored data still uses it.
    registry.Register<EnemyAI>("EnemyAI");
    registry.Register<AIMover>("AIMover");
    registry.Register<AIAttack>("AIAttack");
    registry.Register<UnitFieldOfView>("UnitFieldOfView");
    registry.Register<FlairArea>("FlairArea");
    registry.Register<StagesVisualizationHandler>("StagesVisualizationHandler");
    registry.Register<Ghost>("Ghost");
    // What the level report says about this folder's components.
    AddAIReport(registry);
}

}  // namespace game
