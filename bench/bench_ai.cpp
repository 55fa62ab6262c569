// One ghost's view pass after a frame (the two-sector sight test plus the fan mesh with its
// wall edges) at one ray per degree, in a carved 24 x 24 maze laid out as the game lays it:
// every cell has its own four walls (1.1 x 1 x 0.1) and a perfect maze opens some of them.
// Ghosts stand at 64 cell centres facing along the corridors' axes; each iteration runs one
// ghost's pass, so the figure is the average over those places. "points" is the fan's outline
// size, "allocs" the heap allocations per pass (the fan is rebuilt in place).
#include <benchmark/benchmark.h>

#include <array>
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

#include "bench/CarvedMaze.h"
#include "bench/CountAllocations.h"

using namespace platform;

namespace {

constexpr int kMazeSize = 24;
constexpr int kWallLayer = 8;
constexpr int kUnitLayer = 9;
constexpr int kGhosts = 64;

// Sets the view's scene-set values as the level data does.
class ViewFields : public PartialFieldVisitor {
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
        game::AIModeSettings& calm = scene.Service<game::AIOptions>().Calm;
        calm.AngleOfView = v.angle;
        calm.RangeOfView = v.range;
        calm.AroundAreaOfView = v.around;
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
        bench::CarvePerfectMaze(kMazeSize, rng, [&](int z, int x, int side) {
            walls[at(z, x, side)]->SetActive(false);
        });
    }
};

void ViewPass(benchmark::State& state, ViewValues values, bool drawn) {
    MazeWithGhosts m(values, drawn);
    std::size_t i = 0;
    long points = 0;
    const long before = gAllocations.load();
    int pass = 0;
    for (auto _ : state) {
        game::UnitFieldOfView* view = m.views[i];
        // A hair's move, back and forth, as a travelling ghost makes: the fan is built again.
        Transform& t = view->GetTransform();
        t.SetPosition(t.Position() + Vec3((pass++ / kGhosts) % 2 ? -1e-3f : 1e-3f, 0.0f, 0.0f));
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

// ---------------------------------------------------------------------------------------------
// The chase: a whole step with three ghosts chasing, in a carved 24 x 24 maze baked for
// navigation (the cornered choice is measured in the built maze, bench_choice).

#include "ai/AIAttack.h"
#include "ai/AIMover.h"
#include "ai/EnemyAI.h"
#include "bench/EnemyAIProbe.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavigationWorld.h"
#include "units/Book.h"

namespace {

// The carved maze's open sides per cell (left, down, top, right) and its baked floor.
struct ChaseMaze {
    Scene scene;
    std::vector<std::array<bool, 4>> open;  // [z * size + x]
    game::Grid2D<Vec3> grid{kMazeSize, kMazeSize};

    explicit ChaseMaze(bool drawn) {
        if (!drawn) scene.SetService(std::make_shared<ScreenOutput>(false));
        open.assign(kMazeSize * kMazeSize, {false, false, false, false});
        std::mt19937 rng(7);
        bench::CarvePerfectMaze(kMazeSize, rng, [&](int z, int x, int side) {
            open[z * kMazeSize + x][side] = true;
        });
        std::vector<NavObstacleBox> boxes;
        const Vec3 offsets[] = {{-0.5f, 0, 0}, {0, 0, -0.5f}, {0, 0, 0.5f}, {0.5f, 0, 0}};
        for (int z = 0; z < kMazeSize; ++z)
            for (int x = 0; x < kMazeSize; ++x) {
                const Vec3 cell(static_cast<float>(x), 0.0f, static_cast<float>(z));
                grid.at(z, x) = cell;
                for (int side = 0; side < 4; ++side) {
                    if (open[z * kMazeSize + x][side]) continue;
                    const Quat r = AngleAxis(side == 0 || side == 3 ? 90.0f : 0.0f, {0, 1, 0});
                    SceneObject& o = scene.CreateObject("wall");
                    o.SetLayer(kWallLayer);
                    o.GetTransform().SetPosition(cell + offsets[side]);
                    o.GetTransform().SetRotation(r);
                    auto& box = o.AddComponent<BoxCollider>();
                    box.SetSize({1.1f, 1.0f, 0.1f});
                    box.SetCenter({0, 0.5f, 0});
                    NavObstacleBox nb;
                    nb.center = cell + offsets[side] + Vec3(0, 0.5f, 0);
                    nb.rotation = r;
                    nb.halfExtents = {0.55f, 0.5f, 0.05f};
                    boxes.push_back(nb);
                }
            }
        NavBakeSettings settings;
        settings.boundsMin = Vec3(-0.5f, 0, -0.5f);
        settings.boundsMax = Vec3(kMazeSize - 0.5f, 0, kMazeSize - 0.5f);
        scene.Service<NavigationWorld>().Bake(boxes, settings);
        scene.BeginLoad();
    }

    game::EnemyAI& AddGhost(Vec3 at, SceneObject* book) {
        SceneObject& g = scene.CreateObject("ghost");
        g.SetLayer(kUnitLayer);
        g.GetTransform().SetPosition(at);
        g.AddComponent<NavAgent>();
        auto& unit = g.AddComponent<game::UnitInfo>();
        if (book) unit.Books.push_back(book->GetComponent<game::Book>());
        g.AddComponent<game::AIMover>();
        g.AddComponent<game::AIAttack>();
        auto& ai = g.AddComponent<game::EnemyAI>();
        SceneObject& fan = scene.CreateObject("fan", &g.GetTransform());
        fan.AddComponent<MeshRenderer>();
        auto& view = g.AddComponent<game::UnitFieldOfView>();
        ViewFields fields(&fan, 4);
        view.DeclareFields(fields);
        return ai;
    }

    Transform& AddPlayer(Vec3 at) {
        SceneObject& p = scene.CreateObject("player");
        p.SetLayer(kUnitLayer);
        p.GetTransform().SetPosition(at);
        p.AddComponent<SphereCollider>().radius = 0.3f;
        p.AddComponent<game::UnitInfo>().isPlayer = true;
        return p.GetTransform();
    }
};

void SetChaseOptions(Scene& scene) {
    game::AIOptions& o = scene.Service<game::AIOptions>();
    o.Calm.AngleOfView = 90;
    o.Calm.RangeOfView = 4;
    o.Calm.AroundAreaOfView = 1.2f;
    o.EnemyPatrolSpeed = 0.8f;
    o.EnemySearchSpeed = 1.2f;
    o.EnemyChaseSpeed = 1.6f;
    o.EnemyEscapeSpeed = 1.5f;
    o.AttackRange = 0.0f;  // never catches: the chase goes on
    o.Calm.ChaseDuration = 1e6f;
    o.Calm.TimeToCurious = o.Calm.TimeToSearch = o.Calm.TimeToChase = 1.0f;
}

// One frame of 0.02 s (one physics step, then the frame and after-frame hooks) with three
// ghosts chasing the player from the maze's corners; each repaths to him every step. Ghosts
// are put back at their corners every 10 s of game time.
void ThreeGhostsChasing(benchmark::State& state, bool drawn) {
    ChaseMaze m(drawn);
    SetChaseOptions(m.scene);
    SceneObject& book = m.scene.CreateObject("book");
    book.AddComponent<game::Book>();
    const Vec3 corners[] = {m.grid.at(0, 0), m.grid.at(0, kMazeSize - 1), m.grid.at(kMazeSize - 1, 0)};
    std::vector<game::EnemyAI*> ghosts;
    for (const Vec3& c : corners) ghosts.push_back(&m.AddGhost(c, &book));
    Transform& player = m.AddPlayer(m.grid.at(kMazeSize / 2, kMazeSize / 2));
    m.scene.EndLoad();
    m.scene.Frame(0.0f);
    auto reset = [&] {
        for (std::size_t i = 0; i < ghosts.size(); ++i) {
            ghosts[i]->GetComponent<NavAgent>()->ResetPath();
            ghosts[i]->GetTransform().SetPosition(corners[i]);
            game::EnemyAIProbe{*ghosts[i]}.Chase(player);
        }
    };
    reset();
    int frames = 0;
    for (auto _ : state) {
        m.scene.Frame(Clock::kPhysicsStep);
        if (++frames % 500 == 0) {
            state.PauseTiming();
            reset();
            state.ResumeTiming();
        }
    }
    int chasing = 0;
    for (auto* g : ghosts) chasing += g->CurrentState == game::AIStates::chase;
    state.counters["chasing"] = chasing;
}

}  // namespace

// Headless: the fans are skipped.
BENCHMARK_CAPTURE(ThreeGhostsChasing, headless, false)->Unit(benchmark::kMicrosecond);
// Drawn: with the three fans built every frame.
BENCHMARK_CAPTURE(ThreeGhostsChasing, drawn, true)->Unit(benchmark::kMicrosecond);
