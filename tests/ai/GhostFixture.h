/*
 * Builds a small scene for ghost tests in code. The constructor sets the tuning, bakes the floor
 * and leaves a load open; units are then added, and Run closes the load and plays one frame of
 * zero length in which the start hooks run. Tuning that a start hook reads must therefore be set
 * before Run. The pointers handed out refer to objects owned by the scene, so they are good only
 * while it and those objects live.
 */
#pragma once
// A ghost on a baked floor, built in code: navigation agent, mover (with a body to lean and two
// effects), attack, record and unit record, the way the shipped level builds one.
#include <memory>
#include <string>
#include <vector>

#include "ai/AIAttack.h"
#include "ai/AIMover.h"
#include "ai/EnemyAI.h"
#include "platform/core/EventLog.h"
#include "platform/core/Scene.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavigationWorld.h"
#include "settings/AIOptions.h"
#include "support/FieldSetter.h"
#include "units/UnitInfo.h"

namespace testing_support {

// An axis-aligned block standing on the floor over [x0, x1] x [z0, z1].
inline platform::NavObstacleBox Block(float x0, float z0, float x1, float z1) {
    platform::NavObstacleBox b;
    // Block(2, 3, 4, 7) gets its centre at (3, 0.5, 5) and half extents (1, 0.5, 2), so it stands
    // from height 0 to 1. The first corner must be the smaller one, or the half extents turn
    // negative.
    b.center = platform::Vec3((x0 + x1) * 0.5f, 0.5f, (z0 + z1) * 0.5f);
    b.halfExtents = platform::Vec3((x1 - x0) * 0.5f, 0.5f, (z1 - z0) * 0.5f);
    return b;
}

struct Ghost {
    platform::SceneObject* object = nullptr;
    // Stays null when the ghost is built without a body.
    platform::SceneObject* body = nullptr;
    platform::NavAgent* agent = nullptr;
    game::AIMover* mover = nullptr;
    game::AIAttack* attack = nullptr;
    game::EnemyAI* ai = nullptr;
    game::UnitInfo* unit = nullptr;
    platform::ParticleEffect* moveEffect = nullptr;
    platform::ParticleEffect* trailEffect = nullptr;
};

struct GhostScene {
    platform::Scene scene;

    // A floor of [0, 8] x [0, 8]; `obstacles` stand on it.
    explicit GhostScene(const std::vector<platform::NavObstacleBox>& obstacles = {}) {
        game::AIOptions& options = scene.Service<game::AIOptions>();
        // The four speeds differ, so a speed read back from a ghost tells which kind of movement
        // set it.
        options.EnemyPatrolSpeed = 0.5f;
        options.EnemySearchSpeed = 1.0f;
        options.EnemyChaseSpeed = 2.0f;
        options.EnemyEscapeSpeed = 3.0f;
        options.AttackRange = 1.0f;
        scene.SetService(std::make_shared<platform::EventLog>(scene));
        platform::NavBakeSettings settings;
        settings.boundsMin = platform::Vec3(0.0f);
        settings.boundsMax = platform::Vec3(8.0f, 0.0f, 8.0f);
        scene.Service<platform::NavigationWorld>().Bake(obstacles, settings);
        // Left open on purpose: units added from here on do not start until Run, which lets a test
        // add several and still change them first.
        scene.BeginLoad();
    }

    Ghost AddGhost(const std::string& id, platform::Vec3 at, bool withBody = true) {
        Ghost g;
        g.object = &scene.CreateObject(id);
        g.object->SetId(id);
        g.object->GetTransform().SetPosition(at);
        g.agent = &g.object->AddComponent<platform::NavAgent>();
        g.unit = &g.object->AddComponent<game::UnitInfo>();
        g.mover = &g.object->AddComponent<game::AIMover>();
        g.attack = &g.object->AddComponent<game::AIAttack>();
        g.ai = &g.object->AddComponent<game::EnemyAI>();
        // Collects the references to the body and both effects, which are applied to the mover in
        // one go at the end. Without a body, _objToTilt is simply not among them.
        FieldSetter fields;
        if (withBody) {
            g.body = &scene.CreateObject(id + "Body", &g.object->GetTransform());
            fields.Ref("_objToTilt", g.body);
        }
        // The name serves twice, as the field to fill and as the ending of the child's name: for a
        // ghost called "ghost" the first child is "ghost_moveEffect". Renaming the mover's field
        // means changing the string here too.
        auto effect = [&](const char* name) {
            platform::SceneObject& e = scene.CreateObject(id + name, &g.object->GetTransform());
            auto& p = e.AddComponent<platform::ParticleEffect>();
            // Switching the object on must not start the effect, so that one found playing was
            // started by a call.
            p.playOnEnable = false;
            fields.Ref(name, &e);
            return &p;
        };
        g.moveEffect = effect("_moveEffect");
        g.trailEffect = effect("_trailEffect");
        fields.ApplyTo(*g.mover);
        return g;
    }
    game::UnitInfo& AddPlayer(platform::Vec3 at) {
        platform::SceneObject& p = scene.CreateObject("player");
        // The id is fixed, so a second call in the same scene would leave two objects sharing it.
        p.SetId("player");
        p.GetTransform().SetPosition(at);
        auto& unit = p.AddComponent<game::UnitInfo>();
        unit.isPlayer = true;
        return unit;
    }
    // Ends the load and runs the start hooks.
    void Run() {
        scene.EndLoad();
        // Zero time passes, so the start hooks run without moving any timer forward.
        scene.Frame(0.0f);
    }
    const std::vector<platform::LoggedEvent>& Log() {
        return scene.Service<platform::EventLog>().Events();
    }
};

}  // namespace testing_support
