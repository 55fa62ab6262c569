// Query costs in a 24 x 24 maze of box walls, laid out as the game lays it: every cell has its
// own left, down, top and right wall (1.1 x 1 x 0.1), so 2304 boxes. "Carved" variants
// deactivate the walls a perfect maze opens, so rays travel farther. The allocs counter is
// the number of heap allocations per query (it must stay 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"

// Counts every allocation of the program. GCC takes the malloc/free pairing below for a
// mismatch once it inlines them into callers; they do match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long> gAllocations{0};
}

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace platform;

namespace {

constexpr int kMazeSize = 24;
constexpr int kWallLayer = 3;

struct MazeScene {
    Scene scene;
    std::vector<Vec3> rayOrigins;
    std::vector<Vec3> rayDirections;
    std::vector<Vec3> sphereCentres;

    explicit MazeScene(bool carved) {
        // walls[z][x][side], side 0 left, 1 down, 2 top, 3 right
        std::vector<SceneObject*> walls(kMazeSize * kMazeSize * 4);
        auto at = [](int z, int x, int side) { return (z * kMazeSize + x) * 4 + side; };
        for (int z = 0; z < kMazeSize; ++z)
            for (int x = 0; x < kMazeSize; ++x) {
                const Vec3 cell(static_cast<float>(x), 0.0f, static_cast<float>(z));
                const Vec3 offsets[] = {{-0.5f, 0, 0}, {0, 0, -0.5f}, {0, 0, 0.5f}, {0.5f, 0, 0}};
                for (int side = 0; side < 4; ++side) {
                    SceneObject& o = scene.CreateObject("wall");
                    o.SetLayer(kWallLayer);
                    o.GetTransform().SetPosition(cell + offsets[side]);
                    o.GetTransform().SetRotation(AngleAxis(side == 0 || side == 3 ? 90.0f : 0.0f, {0, 1, 0}));
                    auto& box = o.AddComponent<BoxCollider>();
                    box.SetSize({1.1f, 1.0f, 0.1f});
                    box.SetCenter({0, 0.5f, 0});
                    walls[at(z, x, side)] = &o;
                }
            }
        std::mt19937 rng(7);
        if (carved) {
            std::vector<bool> seen(kMazeSize * kMazeSize, false);
            std::vector<std::pair<int, int>> stack{{0, 0}};
            seen[0] = true;
            while (!stack.empty()) {
                auto [z, x] = stack.back();
                std::vector<std::pair<int, int>> next;
                const int dz[] = {1, -1, 0, 0}, dx[] = {0, 0, 1, -1};
                for (int d = 0; d < 4; ++d) {
                    const int nz = z + dz[d], nx = x + dx[d];
                    if (nz >= 0 && nz < kMazeSize && nx >= 0 && nx < kMazeSize && !seen[nz * kMazeSize + nx])
                        next.push_back({nz, nx});
                }
                if (next.empty()) {
                    stack.pop_back();
                    continue;
                }
                auto [nz, nx] = next[rng() % next.size()];
                if (nz > z) { walls[at(z, x, 2)]->SetActive(false); walls[at(nz, nx, 1)]->SetActive(false); }
                if (nz < z) { walls[at(z, x, 1)]->SetActive(false); walls[at(nz, nx, 2)]->SetActive(false); }
                if (nx > x) { walls[at(z, x, 3)]->SetActive(false); walls[at(nz, nx, 0)]->SetActive(false); }
                if (nx < x) { walls[at(z, x, 0)]->SetActive(false); walls[at(nz, nx, 3)]->SetActive(false); }
                seen[nz * kMazeSize + nx] = true;
                stack.push_back({nz, nx});
            }
        }
        std::uniform_real_distribution<float> inMaze(0.0f, kMazeSize - 1.0f);
        std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
        for (int i = 0; i < 1024; ++i) {
            rayOrigins.push_back({inMaze(rng), 0.5f, inMaze(rng)});
            const float a = angle(rng);
            rayDirections.push_back({std::sin(a), 0.0f, std::cos(a)});
            sphereCentres.push_back({inMaze(rng), 0.5f, inMaze(rng)});
        }
        scene.Frame(0.02f);  // one physics step, as a running level has had
    }
};

MazeScene& Maze(bool carved) {
    static MazeScene full(false);
    static MazeScene open(true);
    return carved ? open : full;
}

void Raycast(benchmark::State& state, bool carved) {
    MazeScene& m = Maze(carved);
    PhysicsWorld& world = m.scene.Service<PhysicsWorld>();
    RaycastHit hit;
    std::size_t i = 0;
    long hits = 0;
    const long before = gAllocations.load();
    for (auto _ : state) {
        hits += world.Raycast(m.rayOrigins[i], m.rayDirections[i], 10.0f, LayerMask{1u << kWallLayer}, &hit);
        benchmark::DoNotOptimize(hit);
        i = (i + 1) & 1023;
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(gAllocations.load() - before),
                                                  benchmark::Counter::kAvgIterations);
    state.counters["hitRate"] = benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
}

void OverlapSphere(benchmark::State& state, bool carved) {
    MazeScene& m = Maze(carved);
    PhysicsWorld& world = m.scene.Service<PhysicsWorld>();
    std::vector<Collider*> out;
    std::size_t i = 0;
    long found = 0;
    world.OverlapSphere(m.sphereCentres[0], 0.5f, LayerMask::All(), out);
    out.reserve(64);
    const long before = gAllocations.load();
    for (auto _ : state) {
        world.OverlapSphere(m.sphereCentres[i], 0.5f, LayerMask::All(), out);
        found += static_cast<long>(out.size());
        i = (i + 1) & 1023;
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(gAllocations.load() - before),
                                                  benchmark::Counter::kAvgIterations);
    state.counters["found"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}

// The first query after something moved pays for the resync scan; this is that cost.
void RaycastAfterAMove(benchmark::State& state) {
    MazeScene& m = Maze(true);
    PhysicsWorld& world = m.scene.Service<PhysicsWorld>();
    SceneObject& mover = m.scene.CreateObject("mover");
    Transform& t = mover.GetTransform();
    std::size_t i = 0;
    for (auto _ : state) {
        t.SetPosition({static_cast<float>(i & 7), 0.0f, 0.0f});
        benchmark::DoNotOptimize(world.Raycast(m.rayOrigins[i], m.rayDirections[i], 10.0f,
                                               LayerMask{1u << kWallLayer}));
        i = (i + 1) & 1023;
    }
}

// The world's share of one physics step in a running level: the full resync, a character body
// jumping about the corridors, and the trigger pairs of 0 or 8 zones of radius 2 (each
// overlapping some 30 walls).
void PhysicsStep(benchmark::State& state) {
    const int zones = static_cast<int>(state.range(0));
    MazeScene& m = Maze(true);
    PhysicsWorld& world = m.scene.Service<PhysicsWorld>();
    SceneObject& player = m.scene.CreateObject("player");
    auto& body = player.AddComponent<CharacterBody>();
    body.blockingLayers = LayerMask{1u << kWallLayer};
    player.AddComponent<SphereCollider>().SetRadius(0.25f);
    for (int i = 0; i < zones; ++i) {
        SceneObject& zone = m.scene.CreateObject("zone");
        zone.GetTransform().SetPosition(m.sphereCentres[i]);
        auto& trigger = zone.AddComponent<SphereCollider>();
        trigger.SetRadius(2.0f);
        trigger.SetIsTrigger(true);
    }
    world.AfterPhysicsStep(m.scene);
    std::size_t i = 0;
    const long before = gAllocations.load();
    for (auto _ : state) {
        player.GetTransform().SetPosition(m.rayOrigins[i]);
        world.AfterPhysicsStep(m.scene);
        i = (i + 1) & 1023;
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(gAllocations.load() - before),
                                                  benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK_CAPTURE(Raycast, FullMaze, false);
BENCHMARK_CAPTURE(Raycast, CarvedMaze, true);
BENCHMARK_CAPTURE(OverlapSphere, FullMaze, false);
BENCHMARK_CAPTURE(OverlapSphere, CarvedMaze, true);
BENCHMARK(RaycastAfterAMove);
BENCHMARK(PhysicsStep)->Arg(0)->Arg(8);
