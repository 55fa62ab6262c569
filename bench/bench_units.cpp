// The player's sight pass in a 24 x 24 maze of box walls (every cell walled, as the game lays
// them, with one straight corridor cleared along row 12): one overlap and one wall ray per
// ghost in the cone. "InView" puts three ghosts down the corridor in front of the player, so
// every ray runs its full length; "BehindWalls" puts them in the next row, so every ray stops
// at a wall. The allocs counter is the heap allocations per pass (it must stay 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "units/PlayerFOW.h"
#include "units/UnitInfo.h"

#include "bench/CountAllocations.h"

using namespace platform;

namespace {

constexpr int kMazeSize = 24;
constexpr int kCorridorRow = 12;
constexpr int kWalls = 8;
constexpr int kGhosts = 10;

struct SightScene {
    Scene scene;
    game::PlayerFOW* fow = nullptr;
    long seen = 0;

    explicit SightScene(bool ghostsInView) {
        for (int z = 0; z < kMazeSize; ++z)
            for (int x = 0; x < kMazeSize; ++x) {
                const Vec3 cell(static_cast<float>(x), 0.0f, static_cast<float>(z));
                const Vec3 offsets[] = {{-0.5f, 0, 0}, {0, 0, -0.5f}, {0, 0, 0.5f}, {0.5f, 0, 0}};
                for (int side = 0; side < 4; ++side) {
                    const bool across = side == 0 || side == 3;
                    if (z == kCorridorRow && across && !(x == 0 && side == 0) &&
                        !(x == kMazeSize - 1 && side == 3))
                        continue;  // the corridor's inner walls are open
                    SceneObject& o = scene.CreateObject("wall");
                    o.SetLayer(kWalls);
                    o.GetTransform().SetPosition(cell + offsets[side]);
                    o.GetTransform().SetRotation(AngleAxis(across ? 90.0f : 0.0f, {0, 1, 0}));
                    auto& box = o.AddComponent<BoxCollider>();
                    box.SetSize({1.1f, 1.0f, 0.1f});
                    box.SetCenter({0, 0.5f, 0});
                }
            }
        SceneObject& player = scene.CreateObject("player");
        player.GetTransform().SetPosition({6, 0, kCorridorRow});
        player.GetTransform().SetEulerAngles({0, 90, 0});  // down the corridor, along +x
        player.AddComponent<game::UnitInfo>().isPlayer = true;
        fow = &player.AddComponent<game::PlayerFOW>();
        fow->viewAngle = 100.0f;
        fow->viewRadius = 5.0f;
        std::vector<SceneObject*> ghosts;
        for (int i = 0; i < 3; ++i) {
            SceneObject& g = scene.CreateObject("ghost");
            g.SetLayer(kGhosts);
            const float z = ghostsInView ? kCorridorRow : kCorridorRow + 1;
            g.GetTransform().SetPosition({8.0f + i, 0, z});
            g.AddComponent<SphereCollider>().SetRadius(0.25f);
            g.AddComponent<game::UnitInfo>();
            ghosts.push_back(&g);
        }
        // Scene data would set these; the bench sets them through the declared fields.
        struct Setter : PartialFieldVisitor {
            std::vector<SceneObject*>* targets;
            void Visit(const FieldInfo& info, LayerMask& m) override {
                m.bits = std::string(info.name) == "_targetMask" ? 1u << kGhosts : 1u << kWalls;
            }
            void Visit(const FieldInfo&, RefListBase& list) override {
                list.Resize(targets->size());
                for (std::size_t i = 0; i < targets->size(); ++i) list.At(i).Assign((*targets)[i]);
            }
        } setter;
        setter.targets = &ghosts;
        fow->DeclareFields(setter);
        fow->OnSeeingTargets.Subscribe(this, 1, [this](const game::TargetList& l) {
            seen += static_cast<long>(l.size());
        });
        scene.Frame(0.02f);  // one physics step, as a running level has had
    }
};

void SightPass(benchmark::State& state, bool ghostsInView) {
    static SightScene inView(true);
    static SightScene hidden(false);
    SightScene& s = ghostsInView ? inView : hidden;
    s.seen = 0;
    const long before = gAllocations.load();
    for (auto _ : state) s.fow->OnPhysicsStep();
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(gAllocations.load() - before),
                                                  benchmark::Counter::kAvgIterations);
    state.counters["seen"] = benchmark::Counter(static_cast<double>(s.seen),
                                                benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK_CAPTURE(SightPass, InView, true);
BENCHMARK_CAPTURE(SightPass, BehindWalls, false);
