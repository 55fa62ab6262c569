// Query costs in a 24 x 24 maze of box walls, laid out as the game lays it: every cell has its
// own left, down, top and right wall (1.1 x 1 x 0.1), so 2304 boxes. "Carved" variants
// deactivate the walls a perfect maze opens. The allocs counter is the number of heap
// allocations per query (it must stay 0).
//
// Rays: half start at a cell centre and run down an open corridor (in the full maze, where no
// cell is open, along any axis) for a length drawn up to a little past the corridor's end, so
// in the carved maze most travel their whole length; half start anywhere, in any direction,
// for 10 units, and mostly stop at the nearest wall. Each ray benchmark reports its hit rate and the
// mean distance travelled (to the hit, or the whole length), and its set-up checks every
// answer against an exact reference (every active wall's box tested in double precision).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>
#include <new>
#include <random>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"

#include "bench/CarvedMaze.h"
#include "bench/CountAllocations.h"

using namespace platform;

namespace {

constexpr int kMazeSize = 24;
constexpr int kWallLayer = 3;

constexpr int kRayCount = 1024;  // a power of two: the benchmarks cycle with a mask

// A wall as the reference sees it: its world box, axis aligned (walls turn by 0 or 90 degrees).
struct WallBox {
    const SceneObject* object;
    Vec3 min;
    Vec3 max;
};

// Exact ray against axis-aligned box in double precision: the entry distance, 0 from inside,
// or a negative value for a miss within maxDistance.
double ReferenceRayBox(const Vec3& origin, const Vec3& direction, double maxDistance, const WallBox& box) {
    double tNear = 0.0;
    double tFar = maxDistance;
    for (int i = 0; i < 3; ++i) {
        const double o = origin[i];
        const double d = direction[i];
        if (d == 0.0) {
            if (o < box.min[i] || o > box.max[i]) return -1.0;
            continue;
        }
        double t1 = (box.min[i] - o) / d;
        double t2 = (box.max[i] - o) / d;
        if (t1 > t2) std::swap(t1, t2);
        tNear = std::max(tNear, t1);
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return -1.0;
    }
    return tNear;
}

struct MazeScene {
    Scene scene;
    std::vector<WallBox> wallBoxes;
    std::vector<Vec3> rayOrigins;
    std::vector<Vec3> rayDirections;
    std::vector<float> rayLengths;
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
                    const Vec3 half = side == 0 || side == 3 ? Vec3(0.05f, 0.5f, 0.55f) : Vec3(0.55f, 0.5f, 0.05f);
                    const Vec3 mid = cell + offsets[side] + Vec3(0, 0.5f, 0);
                    wallBoxes.push_back({&o, mid - half, mid + half});
                }
            }
        std::mt19937 rng(7);
        if (carved) {
            bench::CarvePerfectMaze(kMazeSize, rng, [&](int z, int x, int side) {
                walls[at(z, x, side)]->SetActive(false);
            });
        }
        std::erase_if(wallBoxes, [](const WallBox& b) { return !b.object->ActiveInHierarchy(); });
        std::uniform_real_distribution<float> inMaze(0.0f, kMazeSize - 1.0f);
        std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
        std::uniform_int_distribution<int> cellIndex(0, kMazeSize - 1);
        // Per side (left, down, top, right): the step to the neighbour and the ray direction.
        const int stepX[] = {-1, 0, 0, 1};
        const int stepZ[] = {0, -1, 1, 0};
        auto open = [&](int z, int x, int side) { return !walls[at(z, x, side)]->ActiveSelf(); };
        for (int i = 0; i < kRayCount; ++i) {
            if (i % 2 == 0) {
                int x = cellIndex(rng);
                int z = cellIndex(rng);
                int side = static_cast<int>(rng() % 4);
                for (int tries = 0; tries < 64 && !open(z, x, side); ++tries) {
                    x = cellIndex(rng);
                    z = cellIndex(rng);
                    side = static_cast<int>(rng() % 4);
                }
                int run = 0;  // open cells ahead; the wall face is run + 0.45 away
                for (int cx = x, cz = z; open(cz, cx, side); cx += stepX[side], cz += stepZ[side]) ++run;
                rayOrigins.push_back({static_cast<float>(x), 0.5f, static_cast<float>(z)});
                rayDirections.push_back({static_cast<float>(stepX[side]), 0.0f, static_cast<float>(stepZ[side])});
                rayLengths.push_back(std::uniform_real_distribution<float>(0.5f, run + 1.0f)(rng));
            } else {
                rayOrigins.push_back({inMaze(rng), 0.5f, inMaze(rng)});
                const float a = angle(rng);
                rayDirections.push_back({std::sin(a), 0.0f, std::cos(a)});
                rayLengths.push_back(10.0f);
            }
            sphereCentres.push_back({inMaze(rng), 0.5f, inMaze(rng)});
        }
        scene.Frame(0.02f);  // one physics step, as a running level has had
    }
};

// Casts every ray and compares it with the reference. Returns the number of disagreements
// (a hit against a miss, or distances more than 1e-4 apart); fills the hit rate and the mean
// distance travelled.
int CheckRays(MazeScene& m, double& hitRate, double& meanDistance) {
    PhysicsWorld& world = m.scene.Service<PhysicsWorld>();
    constexpr double kTolerance = 1e-4;
    int wrong = 0;
    int hits = 0;
    double travelled = 0.0;
    for (int i = 0; i < kRayCount; ++i) {
        double expected = -1.0;
        for (const WallBox& box : m.wallBoxes) {
            const double t = ReferenceRayBox(m.rayOrigins[i], m.rayDirections[i], m.rayLengths[i], box);
            if (t >= 0.0 && (expected < 0.0 || t < expected)) expected = t;
        }
        RaycastHit hit;
        const bool got = world.Raycast(m.rayOrigins[i], m.rayDirections[i], m.rayLengths[i],
                                       LayerMask{1u << kWallLayer}, &hit);
        // A hit within the tolerance of the ray's end may fall either way.
        const bool borderline = std::fabs(expected - m.rayLengths[i]) <= kTolerance;
        if (got != (expected >= 0.0) && !borderline) ++wrong;
        if (got && expected >= 0.0 && std::fabs(hit.distance - expected) > kTolerance) ++wrong;
        hits += got;
        travelled += got ? hit.distance : m.rayLengths[i];
    }
    hitRate = static_cast<double>(hits) / kRayCount;
    meanDistance = travelled / kRayCount;
    return wrong;
}

MazeScene& Maze(bool carved) {
    static MazeScene full(false);
    static MazeScene open(true);
    return carved ? open : full;
}

void Raycast(benchmark::State& state, bool carved) {
    MazeScene& m = Maze(carved);
    PhysicsWorld& world = m.scene.Service<PhysicsWorld>();
    double hitRate = 0.0;
    double meanDistance = 0.0;
    if (const int wrong = CheckRays(m, hitRate, meanDistance)) {
        state.SkipWithError((std::to_string(wrong) + " rays disagree with the exact reference").c_str());
        return;
    }
    RaycastHit hit;
    std::size_t i = 0;
    const long before = gAllocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.Raycast(m.rayOrigins[i], m.rayDirections[i], m.rayLengths[i],
                                               LayerMask{1u << kWallLayer}, &hit));
        benchmark::DoNotOptimize(hit);
        i = (i + 1) & (kRayCount - 1);
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(gAllocations.load() - before),
                                                  benchmark::Counter::kAvgIterations);
    state.counters["hitRate"] = hitRate;
    state.counters["meanDistance"] = meanDistance;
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
        benchmark::DoNotOptimize(world.Raycast(m.rayOrigins[i], m.rayDirections[i], m.rayLengths[i],
                                               LayerMask{1u << kWallLayer}));
        i = (i + 1) & (kRayCount - 1);
    }
    m.scene.Destroy(mover);  // the benchmark runs several times on the same maze
}

// The world's share of one physics step in a running level: the resync, a character body
// jumping about the maze (placed by a plain transform write, as game code moves it), and the
// trigger pairs of 0 or 8 static zones of radius 2, each overlapping dozens of walls. The
// counters say how many colliders take part and how many trigger pairs overlap.
void PhysicsStep(benchmark::State& state, bool carved) {
    const int zones = static_cast<int>(state.range(0));
    MazeScene& m = Maze(carved);
    PhysicsWorld& world = m.scene.Service<PhysicsWorld>();
    SceneObject& player = m.scene.CreateObject("player");
    auto& body = player.AddComponent<CharacterBody>();
    body.blockingLayers = LayerMask{1u << kWallLayer};
    player.AddComponent<SphereCollider>().SetRadius(0.25f);
    std::vector<SceneObject*> made{&player};
    for (int i = 0; i < zones; ++i) {
        SceneObject& zone = m.scene.CreateObject("zone");
        made.push_back(&zone);
        zone.GetTransform().SetPosition(m.sphereCentres[i]);
        auto& trigger = zone.AddComponent<SphereCollider>();
        trigger.SetRadius(2.0f);
        trigger.SetIsTrigger(true);
    }
    world.AfterPhysicsStep(m.scene);
    long pairs = 0;
    for (SceneObject* zone : made)
        if (zone != &player)
            for (Collider* c : world.OverlapSphere(zone->GetTransform().Position(), 2.0f, LayerMask::All()))
                pairs += c->Object().Name() != "player" && &c->Object() != zone;
    std::size_t i = 0;
    const long before = gAllocations.load();
    for (auto _ : state) {
        player.GetTransform().SetPosition(m.rayOrigins[i]);
        world.AfterPhysicsStep(m.scene);
        i = (i + 1) & (kRayCount - 1);
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(gAllocations.load() - before),
                                                  benchmark::Counter::kAvgIterations);
    state.counters["colliders"] = world.ColliderCount();
    state.counters["zonePairs"] = static_cast<double>(pairs);
    // The benchmark runs several times on the same maze: what it made goes, or zones pile up.
    for (SceneObject* o : made) m.scene.Destroy(*o);
}

}  // namespace

BENCHMARK_CAPTURE(Raycast, FullMaze, false);
BENCHMARK_CAPTURE(Raycast, CarvedMaze, true);
BENCHMARK_CAPTURE(OverlapSphere, FullMaze, false);
BENCHMARK_CAPTURE(OverlapSphere, CarvedMaze, true);
BENCHMARK(RaycastAfterAMove);
BENCHMARK_CAPTURE(PhysicsStep, FullMaze, false)->Arg(0)->Arg(8);
BENCHMARK_CAPTURE(PhysicsStep, CarvedMaze, true)->Arg(0)->Arg(8);
