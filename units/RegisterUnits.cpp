#include "units/RegisterUnits.h"
#include "units/UnitsReport.h"
#include "platform/animation/AnimatorUse.h"

#include "platform/data/ComponentRegistry.h"
#include "units/AttackHandler.h"
#include "units/Book.h"
#include "units/MoveAndAnimSpeedRatio.h"
#include "units/PlayerAttack.h"
#include "units/PlayerController.h"
#include "units/PlayerFOW.h"
#include "units/UnitInfo.h"

namespace game {

void RegisterUnits(platform::ComponentRegistry& registry) {
    registry.Register<PlayerController>("PlayerController");
    registry.Register<MoveAndAnimSpeedRatio>("MoveAndAnimSpeedRatio");
    registry.Register<UnitInfo>("UnitInfo");
    registry.Register<Book>("Book");
    registry.Register<PlayerFOW>("PlayerFOW");
    registry.Register<AttackHandler>("AttackHandler");
    registry.Register<PlayerAttack>("PlayerAttack");
    // The catch goes through the attack handler; a unit's books are followed as they are.
    registry.NeedReferences("PlayerAttack", {"_attackHandler"});
    registry.NeedReferences("UnitInfo", {"Books"});
    platform::RequireAnimatorParameters<PlayerController>(registry, "PlayerController");
    // What the level report says about this folder's components.
    AddUnitsReport(registry);
}

}  // namespace game
