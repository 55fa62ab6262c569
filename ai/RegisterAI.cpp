#include "ai/RegisterAI.h"

#include "ai/AIAttack.h"
#include "ai/AIMover.h"
#include "ai/EnemyAI.h"
#include "platform/data/ComponentRegistry.h"

namespace game {

void RegisterAI(platform::ComponentRegistry& registry) {
    registry.Register<EnemyAI>("EnemyAI");
    registry.Register<AIMover>("AIMover");
    registry.Register<AIAttack>("AIAttack");
}

}  // namespace game
