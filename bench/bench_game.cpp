// Headless game speed: the real frame loop (the frame driver the game's --headless run uses)
// playing a level with a player who walks the maze, as a multiple of real time. The level start
// (load and first frame) is not timed; every later frame, physics step and pointer poll is.
// Counters: x_real_time (game seconds per wall second), us_per_frame, cells_per_run (cells
// of the walk the player reached, to show he walked rather than stood against a wall), and
// caught_share (the share of runs in which the ghosts chased him down). Nothing is drawn, as
// in the game's headless run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/ShippedLevel.h"
#include "app/RegisterGame.h"
#include "maze/MazeGenerator.h"
#include "platform/app/HeadlessDriver.h"
#include "platform/core/Scene.h"
#include "platform/core/ScreenOutput.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/Faults.h"
#include "platform/data/SceneLoader.h"
#include "platform/input/Pointer.h"
#include "platform/store/Prefs.h"

using bench::Registry;
using bench::ShippedLevel;

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;  // the game's default --dt
constexpr double kGameSeconds = 30.0;          // simulated per iteration
constexpr int kScreenWidth = 540;              // the game's default screen
constexpr int kScreenHeight = 960;

// The cells of a walk through the whole carved maze, depth first from `start` and back along
// each dead end, as a player exploring it would go; consecutive cells are open neighbours. The
// wall between two neighbours belongs to the cell with the higher index (its left or down wall).
std::vector<platform::Vec3> MazeTour(const game::Grid2D<game::MazeCellInfo>& maze, int startZ,
                                     int startX) {
    const int rows = maze.Rows();
    const int cols = maze.Cols();
    std::vector<char> seen(static_cast<std::size_t>(rows * cols), 0);
    std::vector<platform::Vec3> tour;
    std::vector<std::pair<int, int>> path{{startZ, startX}};
    seen[static_cast<std::size_t>(startZ * cols + startX)] = 1;
    tour.push_back({static_cast<float>(startX), 0.0f, static_cast<float>(startZ)});
    while (!path.empty()) {
        const auto [z, x] = path.back();
        const std::pair<int, int> next[] = {{z, x - 1}, {z, x + 1}, {z - 1, x}, {z + 1, x}};
        bool moved = false;
        for (const auto& [nz, nx] : next) {
            if (nz < 0 || nx < 0 || nz >= rows || nx >= cols) continue;
            if (seen[static_cast<std::size_t>(nz * cols + nx)]) continue;
            const bool open = nx != x ? !maze.at(z, std::max(x, nx)).HasLeftWall
                                      : !maze.at(std::max(z, nz), x).HasDownWall;
            if (!open) continue;
            seen[static_cast<std::size_t>(nz * cols + nx)] = 1;
            path.push_back({nz, nx});
            moved = true;
            break;
        }
        if (!moved) path.pop_back();
        if (!path.empty()) {
            tour.push_back({static_cast<float>(path.back().second), 0.0f,
                            static_cast<float>(path.back().first)});
        }
    }
    return tour;
}

// The headless frames of the game with a player steering through the maze: before each frame it
// holds the pointer and drags it from the screen centre towards the next cell of the tour, as
// the window feeds a finger's moves. Frame times are fixed, as with --headless.
class MazeWalker : public platform::FrameHost {
public:
    MazeWalker(std::vector<platform::Vec3> tour, platform::Transform& player)
        : _tour(std::move(tour)), _player(player) {}

    std::optional<float> BeginFrame(platform::Scene& scene) override {
        constexpr float kArrivedDistance = 0.2f;  // world units from a cell's centre
        constexpr float kDragPixels = 150.0f;
        const platform::Vec2 centre{kScreenWidth / 2.0f, kScreenHeight / 2.0f};
        platform::Pointer& pointer = scene.Service<platform::Pointer>();
        if (!_pressed) {
            pointer.FeedDown(centre);  // the press point; the drag starts next frame
            _pressed = true;
            return kFrameSeconds;
        }
        const platform::Vec3 at = _player.Position();
        platform::Vec3 to = _tour[_next] - at;
        to.y = 0.0f;
        if (glm::length(to) < kArrivedDistance) {
            _next = (_next + 1) % _tour.size();
            ++_cellsReached;
            to = _tour[_next] - at;
            to.y = 0.0f;
        }
        if (glm::length(to) > 0.0f) {
            const platform::Vec3 heading = glm::normalize(to) * kDragPixels;
            pointer.FeedMove(centre + platform::Vec2(heading.x, heading.z));  // screen up = +z
        }
        return kFrameSeconds;
    }
    int CellsReached() const { return _cellsReached; }

private:
    std::vector<platform::Vec3> _tour;
    platform::Transform& _player;
    std::size_t _next = 0;
    bool _pressed = false;
    int _cellsReached = 0;
};

// range(0): maze size (0 = the shipped level as it stands).
void BM_HeadlessGame(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const std::string text = ShippedLevel();
    platform::SceneLoader loader(Registry());
    platform::LoadOptions options = size > 0 ? bench::MazeSize(size) : platform::LoadOptions{};
    platform::FrameDriverOptions driver;
    driver.frames = static_cast<int>(std::lround(kGameSeconds / kFrameSeconds)) - 1;
    driver.screenWidth = kScreenWidth;
    driver.screenHeight = kScreenHeight;

    double simulated = 0.0;  // game seconds run in the timed part
    double wall = 0.0;       // wall seconds they took
    long long frames = 0;
    long long cells = 0;     // tour cells the player reached: he walked, not stood
    long long caught = 0;    // runs in which a ghost caught the player
    for (auto _ : state) {
        state.PauseTiming();
        platform::Prefs::ClearMemory();
        auto scene = std::make_unique<platform::Scene>();
        // As in the game's headless run: nothing is drawn, so work that only feeds the screen
        // (the ghosts' view fans, particles) is skipped.
        scene->SetService(std::make_shared<platform::ScreenOutput>(false));
        platform::Faults faults;
        if (!loader.LoadText(text, "level.json", *scene, options, faults)) {
            state.SkipWithError(faults.Format().c_str());
            break;
        }
        platform::RunHeadless(*scene, 1, kFrameSeconds);  // the level start
        const double startTime = scene->GetClock().TimePrecise();
        const auto* generator = scene->FindComponent<game::MazeGenerator>();
        platform::SceneObject* player = scene->FindWithTag("Player");
        if (!generator || !player) {
            state.SkipWithError("the level has no maze generator or no player");
            break;
        }
        const platform::Vec3 at = player->GetTransform().Position();
        MazeWalker walker(MazeTour(generator->CarvedLayout(), static_cast<int>(std::lround(at.z)),
                                   static_cast<int>(std::lround(at.x))),
                          player->GetTransform());
        state.ResumeTiming();

        const auto begin = std::chrono::steady_clock::now();
        frames += platform::RunFrames(*scene, driver, walker);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();

        state.PauseTiming();
        cells += walker.CellsReached();
        if (!scene->FindWithTag("Player")) ++caught;  // a ghost chased him down
        simulated += scene->GetClock().TimePrecise() - startTime;
        scene.reset();
        state.ResumeTiming();
    }
    if (wall > 0.0 && frames > 0) {
        state.counters["x_real_time"] = simulated / wall;  // game seconds per wall second
        state.counters["us_per_frame"] = wall / static_cast<double>(frames) * 1e6;
        state.counters["cells_per_run"] =
            static_cast<double>(cells) / static_cast<double>(state.iterations());
        state.counters["caught_share"] =
            static_cast<double>(caught) / static_cast<double>(state.iterations());
    }
}
BENCHMARK(BM_HeadlessGame)
    ->ArgName("size")
    ->Arg(0)
    ->Arg(24)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
