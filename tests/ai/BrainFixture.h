#pragma once
// A ghost with its whole brain on a baked floor, built in code: record, mover, attack, unit
// record (holding a book or not), a view whose sight the test sets by hand (the view component
// is switched off, so no pass overwrites it), four stage symbols and the book vanishing that
// switches it to escape values. Walls for rays are physics boxes on layer 8, given apart from
// the floor's navigation obstacles.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ai/EnemyAIProbe.h"
#include "ai/GhostFixture.h"
#include "ai/StagesVisualizationHandler.h"
#include "ai/UnitFieldOfView.h"
#include "books/BookDeactivating.h"
#include "platform/physics/BoxCollider.h"
#include "units/Book.h"

namespace testing_support {

constexpr int kBrainWallsLayer = 8;

struct BrainOptions {
    bool withBook = true;
    platform::Vec3 ghostAt{1.0f, 0.0f, 1.0f};
    platform::Vec3 playerAt{6.0f, 0.0f, 6.0f};
    std::vector<platform::NavObstacleBox> floorObstacles;
};

// Timers of the tests (seconds): each distinct, so a wrong timer shows.
inline void SetBrainTimers(platform::Scene& scene) {
    game::AIOptions& o = scene.Service<game::AIOptions>();
    game::AIModeSettings& calm = o.Calm;
    calm.TimeToCurious = 1.0f;
    calm.TimeToSearch = 1.0f;
    calm.TimeToChase = 1.0f;
    calm.CuriousDuration = 1.0f;
    calm.SearchDuration = 2.0f;
    calm.SenseDuration = 3.0f;
    calm.ChaseDuration = 4.0f;
    calm.DisableLookingAround = true;
    calm.LookAroundAngle = 45.0f;
    calm.LookAroundSpeed = 2.0f;
    calm.LookAroundDuration = 1.0f;
    game::AIModeSettings& escape = o.Escape;
    escape.TimeToCurious = 9.0f;
    escape.TimeToSearch = 3.0f;
    escape.TimeToChase = 9.0f;
    escape.CuriousDuration = 9.0f;
    escape.SearchDuration = 9.0f;
    escape.SenseDuration = 9.0f;
    escape.ChaseDuration = 9.0f;
    escape.DisableLookingAround = true;
    o.SearchRadiusArea = 2;
    o.EnemyAreaToPatrol = static_cast<game::PatrolAreaMode>(99);  // no patrol area
    o.RunawayTillCalm = false;
}

struct BrainScene {
    GhostScene s;
    Ghost g;
    game::UnitFieldOfView* fow = nullptr;
    game::StagesVisualizationHandler* symbols = nullptr;
    platform::SceneObject* idle = nullptr;
    platform::SceneObject* search = nullptr;
    platform::SceneObject* chase = nullptr;
    platform::SceneObject* fear = nullptr;
    game::BookDeactivating* vanishing = nullptr;
    game::UnitInfo* player = nullptr;

    explicit BrainScene(const BrainOptions& o = {}, bool setTimers = true) : s(o.floorObstacles) {
        if (setTimers) SetBrainTimers(s.scene);
        platform::SceneObject& holder = s.scene.CreateObject("symbols");
        auto symbol = [&](const char* name) {
            return &s.scene.CreateObject(name, &holder.GetTransform());
        };
        idle = symbol("idle");
        search = symbol("search");
        chase = symbol("chase");
        fear = symbol("fear");
        symbols = &holder.AddComponent<game::StagesVisualizationHandler>();
        FieldSetter()
            .Ref("_idleSymbols", idle)
            .Ref("_searchSymbols", search)
            .Ref("_chaseSymbols", chase)
            .Ref("_fearSymbols", fear)
            .ApplyTo(*symbols);

        platform::SceneObject& book = s.scene.CreateObject("book");
        book.SetId("book");
        book.AddComponent<game::Book>();
        vanishing = &book.AddComponent<game::BookDeactivating>();

        g = s.AddGhost("ghost", o.ghostAt);
        fow = &g.object->AddComponent<game::UnitFieldOfView>();
        fow->SetEnabled(false);
        if (o.withBook) FieldSetter().RefList("Books", {&book}).ApplyTo(*g.unit);
        FieldSetter()
            .Ref("_stagesVisualization", &holder)
            .Ref("_bookDeactivator", &book)
            .Mask("_obstaclesLayer", {1u << kBrainWallsLayer})
            .Int("_waitingFramesCount", 3)
            .ApplyTo(*g.ai);
        player = &s.AddPlayer(o.playerAt);
    }

    // A wall for rays and probes (no effect on the floor's paths).
    platform::SceneObject& AddWall(platform::Vec3 center, platform::Vec3 size) {
        platform::SceneObject& w = s.scene.CreateObject("wall");
        w.SetLayer(kBrainWallsLayer);
        w.GetTransform().SetPosition(center);
        w.AddComponent<platform::BoxCollider>().size = size;
        return w;
    }

    void Run() { s.Run(); }
    game::EnemyAI& ai() { return *g.ai; }
    game::EnemyAIProbe probe() { return game::EnemyAIProbe{*g.ai}; }
    // The scene's ghost tuning, which the ghost reads from its start hook on.
    game::AIOptions& options() { return s.scene.Service<game::AIOptions>(); }
    game::AIStates State() const { return g.ai->CurrentState; }
    platform::Transform& PlayerTransform() { return player->GetTransform(); }

    // The view's verdict for the next physics steps.
    void See(bool inView) {
        fow->VisiblePlayer = inView ? &PlayerTransform() : nullptr;
        if (inView) fow->LastPlayerPosition = PlayerTransform().Position();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) s.scene.Frame(platform::Clock::kPhysicsStep);
    }
    void Seconds(float seconds) {
        Steps(static_cast<int>(std::lround(seconds / platform::Clock::kPhysicsStep)));
    }
    // The symbol shown now, by name ("" when none).
    std::string Symbol() const {
        const platform::SceneObject* c = symbols->CurrentSymbol();
        return c ? c->Name() : "";
    }
    int Count(const std::string& kind) {
        int n = 0;
        for (const auto& e : s.Log()) n += e.kind == kind;
        return n;
    }
};

}  // namespace testing_support
