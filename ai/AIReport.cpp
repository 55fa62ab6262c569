/*
 * Writes two report sections by reading the scene's components: one entry per UnitInfo and one per
 * EnemyAI. A ghost's entries in both sections carry the same object id, which ties them together.
 * Each writer returns false when it found nothing to write.
 */
#include "ai/AIReport.h"

#include "ai/AIMover.h"
#include "ai/EnemyAI.h"
#include "ai/UnitFieldOfView.h"
#include "platform/core/Scene.h"
#include "platform/data/ComponentRegistry.h"
#include "units/Book.h"
#include "units/UnitInfo.h"

namespace game {

namespace {

using platform::ReportNode;
using platform::Scene;

// Every unit, the player included, with the books it holds; a ghost's entry names the book it
// guards, so this entry is written here, beside the ghosts' brain.
bool WriteUnits(const Scene& scene, ReportNode out) {
    // Inactive objects are included, so ghosts waiting to be placed are reported too; the "active"
    // field tells them apart.
    const auto units = scene.FindComponents<UnitInfo>(/*includeInactive=*/true);
    if (units.empty()) return false;
    for (const UnitInfo* unit : units) {
        ReportNode u = out.Append();
        const EnemyAI* ai = unit->Object().GetComponent<EnemyAI>();
        u["id"] = unit->Object().Id();
        u["isPlayer"] = unit->isPlayer;
        u["position"] = unit->GetTransform().Position();
        u["active"] = unit->Object().ActiveInHierarchy();
        // Requested before the loop, so the list is asked for even when the unit holds no books.
        ReportNode held = u["books"].MakeList();
        for (const platform::Ref<Book>& book : unit->Books) held.Append().SetId(book.TargetObject());
        u["guards"].SetId(ai ? ai->BookToDefend.TargetObject() : nullptr);
    }
    return true;
}

// The ghosts' brains: stage, view colour, movement, what they see and where they go.
bool WriteGhosts(const Scene& scene, ReportNode out) {
    const auto brains = scene.FindComponents<EnemyAI>(/*includeInactive=*/true);
    if (brains.empty()) return false;
    for (const EnemyAI* ai : brains) {
        const UnitFieldOfView* fow = ai->Object().GetComponent<UnitFieldOfView>();
        const AIMover* mover = ai->Object().GetComponent<AIMover>();
        const UnitInfo* unit = ai->Object().GetComponent<UnitInfo>();
        ReportNode g = out.Append();
        g["id"] = ai->Object().Id();
        // The enum value is the index into the name table, so values and names must keep the same
        // order: curious is 3 and picks the fourth name.
        g["state"] = platform::EnumNames<AIStates>::values[static_cast<int>(ai->CurrentState)];
        // A missing component yields the resting value, here "calm" and below "Walk", false, zero
        // or the zero vector, so those values do not prove that the component exists.
        g["fow"] = fow ? platform::EnumNames<FOWMaterial>::values[static_cast<int>(fow->FOWMode)] : "calm";
        g["movement"] = mover ? platform::EnumNames<MovementType>::values[static_cast<int>(mover->MovementType)]
                              : "Walk";
        g["seesPlayer"] = fow && fow->SeesPlayer();
        g["lastPlayerPosition"] = fow ? fow->LastPlayerPosition : platform::Vec3(0.0f);
        g["hasPath"] = mover && mover->isMoving();
        g["sensing"] = ai->IsSensing();
        g["haveBook"] = unit && unit->haveBook();
        g["fanVertices"] = fow ? fow->FanVertexCount() : 0;
    }
    return true;
}

}  // namespace

// The writers keep no state of their own; everything they report comes from the scene they are
// given.
void AddAIReport(platform::ComponentRegistry& registry) {
    registry.AddReportSection("units", &WriteUnits);
    registry.AddReportSection("ghosts", &WriteGhosts);
}

}  // namespace game
