// A fleeing ghost's cornered choice in the maze the game builds: the shipped level at 24 x 24
// (carved, cut into chunks and thinned, so it has loops), one of its ghosts put in each dead-end
// cell in turn with the player in the cell outside. Each iteration is one choice at the next
// placement, so the time is the mean over the placements; "worst_ms" is the slowest placement
// (each timed alone once, after the run), "first_ms" the very first choice of the level (before
// any point of the maze was ever snapped onto the mesh), "placements" their number and
// "cornered" the share of choices that rejected every point.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ai/EnemyAI.h"
#include "bench/EnemyAIProbe.h"
#include "bench/ShippedLevel.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/data/Faults.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/PhysicsWorld.h"
#include "maze/MapGrid.h"

namespace {

using platform::Vec3;

struct Placement {
    Vec3 deadEnd;
    Vec3 outside;
};

// The built level with its ghosts awake, and every dead end of its maze: a cell that three of
// its four sides close, told by rays from its centre at wall height.
struct BuiltMaze {
    std::unique_ptr<platform::Scene> scene;
    const game::MapGrid* map = nullptr;
    game::EnemyAI* ghost = nullptr;
    platform::Transform* player = nullptr;
    std::vector<Placement> placements;

    explicit BuiltMaze(int size) {
        scene = std::make_unique<platform::Scene>();
        platform::LoadOptions options = bench::MazeSize(size);
        options.overrides.push_back({"", "MazeOptionsLoader", "_seedNumber", "7"});
        platform::SceneLoader loader(bench::Registry());
        platform::Faults faults;
        if (!loader.LoadText(bench::ShippedLevel(), "level.json", *scene, options, faults)) return;
        for (int i = 0; i < 100; ++i) scene->Frame(platform::Clock::kPhysicsStep);  // ghosts wake
        map = scene->FindComponent<game::MapGrid>();
        const auto ghosts = scene->FindComponents<game::EnemyAI>();
        platform::SceneObject* p = scene->FindWithTag("Player");
        if (!map || ghosts.empty() || !p) return;
        ghost = ghosts.front();
        player = &p->GetTransform();
        auto& physics = scene->Service<platform::PhysicsWorld>();
        const platform::LayerMask walls = scene->Layers().MaskOf({"Walls"});
        const auto& grid = map->Grid();
        const Vec3 sides[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
        for (int z = 0; z < grid.Rows(); ++z)
            for (int x = 0; x < grid.Cols(); ++x) {
                const Vec3 at = grid.at(z, x);
                int open = 0;
                Vec3 way(0.0f);
                for (const Vec3& s : sides)
                    if (!physics.Raycast(at + Vec3(0, 0.5f, 0), s, 1.0f, walls)) {
                        ++open;
                        way = s;
                    }
                if (open == 1) placements.push_back({at, at + way});
            }
    }

    // Puts the ghost in the dead end and the player outside, and makes the ghost flee him.
    void Place(const Placement& p) {
        ghost->GetComponent<platform::NavAgent>()->ResetPath();
        ghost->GetTransform().SetPosition(p.deadEnd);
        player->SetPosition(p.outside);
        game::EnemyAIProbe{*ghost}.Chase(*player);
    }
};

void CorneredFleeingChoiceBuiltMaze(benchmark::State& state) {
    BuiltMaze m(static_cast<int>(state.range(0)));
    if (!m.ghost || m.placements.empty()) {
        state.SkipWithError("the built level has no ghost or no dead end");
        return;
    }
    m.ghost->SetEnabled(false);  // only the choice runs
    game::EnemyAIProbe probe{*m.ghost};
    m.Place(m.placements.front());
    const auto first = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(probe.RandomPoint(m.map->Grid()));
    state.counters["first_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - first).count();
    std::size_t next = 0;
    std::int64_t choices = 0, cornered = 0;
    for (auto _ : state) {
        state.PauseTiming();
        m.Place(m.placements[next]);
        next = (next + 1) % m.placements.size();
        state.ResumeTiming();
        benchmark::DoNotOptimize(probe.RandomPoint(m.map->Grid()));
        ++choices;
        cornered += probe.InCorner();
    }
    double worst = 0.0;
    for (const Placement& p : m.placements) {
        m.Place(p);
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(probe.RandomPoint(m.map->Grid()));
        worst = std::max(worst, std::chrono::duration<double, std::milli>(
                                    std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["worst_ms"] = worst;
    state.counters["placements"] = static_cast<double>(m.placements.size());
    state.counters["cornered"] = choices ? static_cast<double>(cornered) / choices : 0.0;
}

}  // namespace

BENCHMARK(CorneredFleeingChoiceBuiltMaze)->Arg(24)->Arg(10)->Unit(benchmark::kMillisecond);
