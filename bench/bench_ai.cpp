// One ghost's view pass after a frame (the two-sector sight test plus the fan mesh with its
// wall edges) at one ray per degree, in a carved 24 x 24 maze laid out as the game lays it:
// every cell has its own four walls (1.1 x 1 x 0.1) and a perfect maze opens some of them.
// Ghosts stand at 64 cell centres facing along the corridors' axes; each iteration runs one
// ghost's pass, so the figure is the average over those places. "points" is the fan's outline
// size, "allocs" the heap allocations per pass (the fan is rebuilt in place).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include "ai/UnitFieldOfView.h"
#include "platform/core/Scene.h"
#include "platform/core/ScreenOutput.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RayFan.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "settings/AIOptions.h"
#include "units/UnitInfo.h"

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
constexpr int kWallLayer = 8;
constexpr int kUnitLayer = 9;
constexpr int kGhosts = 64;

// Sets the view's scene-set values as the level data does.
class ViewFields : public FieldVisitor {
public:
    ViewFields(SceneObject* fan, int iterations) : _fan(fan), _iterations(iterations) {}
    void Visit(const FieldInfo& info, float& value) override {
        if (std::string(info.name) == "_meshResolution") value = 1.0f;
        if (std::string(info.name) == "_edgeDstThreshold") value = 0.3f;
    }
    void Visit(const FieldInfo& info, int& value) override {
        if (std::string(info.name) == "_edgeResolveIterations") value = _iterations;
    }
    void Visit(const FieldInfo& info, LayerMask& value) override {
        if (std::string(info.name) == "_targetMask") value = {1u << kUnitLayer};
        if (std::string(info.name) == "_obstacleMask") value = {1u << kWallLayer};
    }
    void Visit(const FieldInfo& info, RefBase& value) override {
        if (std::string(info.name) == "FOWMeshFilter") value.Assign(_fan);
    }
    void Visit(const FieldInfo&, bool&) override {}
    void Visit(const FieldInfo&, std::string&) override {}
    void Visit(const FieldInfo&, Vec2&) override {}
    void Visit(const FieldInfo&, Vec3&) override {}
    void Visit(const FieldInfo&, Vec4&) override {}
    void Visit(const FieldInfo&, std::vector<float>&) override {}
    void Visit(const FieldInfo&, std::vector<Vec3>&) override {}
    void Visit(const FieldInfo&, RefListBase&) override {}
    void Visit(const FieldInfo&, AssetRefBase&) override {}
    void VisitEnum(const FieldInfo&, int&) override {}

private:
    SceneObject* _fan;
    int _iterations;
};

struct ViewValues {
    float angle, range, around;
    int iterations;
};

struct MazeWithGhosts {
    Scene scene;
    std::vector<game::UnitFieldOfView*> views;

    MazeWithGhosts(const ViewValues& v, bool drawn) {
        game::AIOptions::AngleOfView = v.angle;
        game::AIOptions::RangeOfView = v.range;
        game::AIOptions::AroundAreaOfView = v.around;
        if (!drawn) scene.SetService(std::make_shared<ScreenOutput>(false));
        BuildMaze();
        std::mt19937 rng(11);
        for (int i = 0; i < kGhosts; ++i) {
            SceneObject& g = scene.CreateObject("ghost");
            g.SetActive(false);
            g.SetLayer(kUnitLayer);
            g.GetTransform().SetPosition({static_cast<float>(rng() % kMazeSize), 0.0f,
                                          static_cast<float>(rng() % kMazeSize)});
            g.GetTransform().SetEulerAngles({0.0f, 90.0f * static_cast<float>(rng() % 4), 0.0f});
            g.AddComponent<game::UnitInfo>();
            SceneObject& fan = scene.CreateObject("fan", &g.GetTransform());
            fan.AddComponent<MeshRenderer>();
            auto& view = g.AddComponent<game::UnitFieldOfView>();
            ViewFields fields(&fan, v.iterations);
            view.DeclareFields(fields);
            g.SetActive(true);
            views.push_back(&view);
        }
        // The player one cell ahead of the first ghost: the sight test casts its ray.
        SceneObject& p = scene.CreateObject("player");
        p.SetLayer(kUnitLayer);
        p.GetTransform().SetPosition(views[0]->GetTransform().Position() +
                                     views[0]->GetTransform().Forward() * 0.9f);
        p.AddComponent<SphereCollider>().radius = 0.3f;
        p.AddComponent<game::UnitInfo>().isPlayer = true;
        scene.Frame(0.02f);  // starts, one physics step and one pass each
    }

    void BuildMaze() {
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
};

void ViewPass(benchmark::State& state, ViewValues values, bool drawn) {
    MazeWithGhosts m(values, drawn);
    std::size_t i = 0;
    long points = 0;
    const long before = gAllocations.load();
    for (auto _ : state) {
        game::UnitFieldOfView* view = m.views[i];
        view->OnAfterFrame();
        points += static_cast<long>(view->ViewPoints().size());
        i = (i + 1) % m.views.size();
    }
    state.counters["points"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kAvgIterations);
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(gAllocations.load() - before),
                                                  benchmark::Counter::kAvgIterations);
}

// Gathering and filing the walls for one pass alone, at the shipped front reach.
void FanGather(benchmark::State& state) {
    MazeWithGhosts m(ViewValues{90, 4, 1.2f, 4}, false);
    PhysicsWorld& world = m.scene.Service<PhysicsWorld>();
    RayFan fan;
    std::size_t i = 0;
    long walls = 0;
    for (auto _ : state) {
        fan.Begin(world, m.views[i]->GetTransform().Position(), 4.0f, LayerMask{1u << kWallLayer});
        walls += fan.ColliderCount();
        i = (i + 1) % m.views.size();
    }
    state.counters["walls"] = benchmark::Counter(static_cast<double>(walls), benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(FanGather)->Unit(benchmark::kMicrosecond);
// The shipped view values (90 degrees, reach 4 ahead and 1.2 around), four bisection steps.
BENCHMARK_CAPTURE(ViewPass, shipped, ViewValues{90, 4, 1.2f, 4}, true)->Unit(benchmark::kMicrosecond);
// The shipped escape values (120 degrees, 5 ahead, 1.5 around).
BENCHMARK_CAPTURE(ViewPass, escape, ViewValues{120, 5, 1.5f, 4}, true)->Unit(benchmark::kMicrosecond);
// The widest the tuning ranges allow (10 ahead, 5 around), eight bisection steps.
BENCHMARK_CAPTURE(ViewPass, widest, ViewValues{90, 10, 5, 8}, true)->Unit(benchmark::kMicrosecond);
// Headless: the sight test alone, the fan skipped.
BENCHMARK_CAPTURE(ViewPass, headless, ViewValues{90, 4, 1.2f, 4}, false)->Unit(benchmark::kMicrosecond);
