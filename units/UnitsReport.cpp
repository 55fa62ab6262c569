#include "units/UnitsReport.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/core/EventLog.h"
#include "platform/core/Scene.h"
#include "platform/data/ComponentRegistry.h"
#include "units/PlayerController.h"
#include "units/UnitInfo.h"

namespace game {

namespace {

using platform::ReportNode;
using platform::Scene;

// The player's record stays after his death (his object is inactive then).
bool WritePlayer(const Scene& scene, ReportNode out) {
    const UnitInfo* playerUnit = nullptr;
    for (const UnitInfo* unit : scene.FindComponents<UnitInfo>(/*includeInactive=*/true))
        if (unit->isPlayer && !playerUnit) playerUnit = unit;
    if (!playerUnit) return false;
    const platform::SceneObject* player = &playerUnit->Object();
    const platform::Transform& t = player->GetTransform();
    const platform::Animator* animator = player->GetComponent<platform::Animator>();
    out["position"] = t.Position();
    out["yaw"] = t.EulerAngles().y;
    out["moving"] = animator ? animator->GetBool("Move") : false;
    out["alive"] = player->ActiveInHierarchy();
    if (const PlayerController* controller = player->GetComponent<PlayerController>()) {
        out["moveSpeed"] = controller->PlayerMovementSpeed();
        out["rotationSpeed"] = controller->RotationSpeed();
    }
    return true;
}

// How an attempt stands, judged from what happened in it: "lost" once the player died, "won"
// once every ghost of the level (every unit that is not the player) died, else "playing".
// Deaths are read from the event log; without one nothing is known to have happened.
const char* Outcome(const Scene& scene, int attempt) {
    const platform::EventLog* log = scene.FindService<platform::EventLog>();
    if (!log) return "playing";
    std::vector<std::string> ghosts;
    std::string player;
    for (const UnitInfo* unit : scene.FindComponents<UnitInfo>(/*includeInactive=*/true)) {
        if (unit->isPlayer) {
            player = unit->Object().Id();
        } else {
            ghosts.push_back(unit->Object().Id());
        }
    }
    std::size_t ghostsDead = 0;
    for (const platform::LoggedEvent& e : log->Events()) {
        if (e.kind != "died" || e.attempt != attempt) continue;
        for (const platform::EventField& field : e.fields) {
            if (field.name != "unit") continue;
            const std::string* id = std::get_if<std::string>(&field.value);
            if (!id) continue;
            if (!player.empty() && *id == player) return "lost";
            for (std::string& ghost : ghosts) {
                if (!ghost.empty() && ghost == *id) {
                    ghost.clear();  // a ghost dies once; counted once all the same
                    ++ghostsDead;
                }
            }
        }
    }
    return !ghosts.empty() && ghostsDead == ghosts.size() ? "won" : "playing";
}

// Every attempt of the run, in order: the level it played (its "level" event), how it ended
// and the coins picked up in it.
bool WriteAttempts(const Scene& scene, ReportNode out) {
    out.MakeList();
    const platform::EventLog* log = scene.FindService<platform::EventLog>();
    if (!log) return true;
    const int count = std::max(1, scene.LoadCount());
    std::vector<std::int64_t> levels(static_cast<std::size_t>(count) + 1, 0);
    std::vector<bool> levelKnown(static_cast<std::size_t>(count) + 1, false);
    std::vector<int> coins(static_cast<std::size_t>(count) + 1, 0);
    for (const platform::LoggedEvent& e : log->Events()) {
        if (e.attempt < 1 || e.attempt > count) continue;
        if (e.kind == "coin") ++coins[static_cast<std::size_t>(e.attempt)];
        if (e.kind != "level") continue;
        for (const platform::EventField& field : e.fields) {
            if (const auto* n = std::get_if<std::int64_t>(&field.value); n && field.name == "level") {
                levels[static_cast<std::size_t>(e.attempt)] = *n;
                levelKnown[static_cast<std::size_t>(e.attempt)] = true;
            }
        }
    }
    for (int a = 1; a <= count; ++a) {
        const auto i = static_cast<std::size_t>(a);
        ReportNode attempt = out.Append();
        if (levelKnown[i]) {
            attempt["level"] = levels[i];
        } else {
            attempt["level"] = nullptr;
        }
        attempt["outcome"] = Outcome(scene, a);
        attempt["coins"] = coins[i];
    }
    return true;
}

}  // namespace

void AddUnitsReport(platform::ComponentRegistry& registry) {
    registry.AddReportSection("player", &WritePlayer);
    registry.AddReportSection("outcome", [](const Scene& scene, ReportNode out) {
        out = Outcome(scene, std::max(1, scene.LoadCount()));
        return true;
    });
    registry.AddReportSection("attempts", &WriteAttempts);
}

}  // namespace game
