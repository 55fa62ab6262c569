// Maze generation costs: carving alone, the whole level start (load and first frame) of levels
// 1 to 20 at 10 x 10 and 24 x 24, and loading the shipped level scene.
#include <benchmark/benchmark.h>


#include "bench/ShippedLevel.h"
#include "app/RegisterGame.h"
#include "maze/MazeGenerator.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/Faults.h"
#include "platform/data/SceneLoader.h"
#include "settings/MazeOptions.h"

namespace game {
struct MazeGeneratorProbe {
    static Grid2D<MazeCellInfo> GenerateMazePaths(int rows, int cols) {
        return MazeGenerator::GenerateMazePaths(rows, cols);
    }
};
}  // namespace game

using bench::Registry;
using bench::ShippedLevel;

namespace {

// The game's default frame time with --headless (seconds).
constexpr float kFrameSeconds = 1.0f / 60.0f;

void BM_Carve24x24(benchmark::State& state) {
    int seed = 1;
    for (auto _ : state) {
        platform::Random::Seed(seed++);
        benchmark::DoNotOptimize(game::MazeGeneratorProbe::GenerateMazePaths(24, 24));
    }
}
BENCHMARK(BM_Carve24x24)->Unit(benchmark::kMicrosecond);

// The options the game's --seed and --set give: a test launch of `level` at size x size.
platform::LoadOptions LevelOptions(int size, int level) {
    platform::LoadOptions options = bench::MazeSize(size);
    options.overrides.push_back({"", "MazeOptionsLoader", "_seedNumber", std::to_string(level)});
    return options;
}

// One level start per iteration; with `untilFirstStep` the frames go on until the first
// physics step has run.
void TimeLevelStarts(benchmark::State& state, bool untilFirstStep) {
    const int size = static_cast<int>(state.range(0));
    const int level = static_cast<int>(state.range(1));
    const std::string text = ShippedLevel();
    platform::SceneLoader loader(Registry());
    const platform::LoadOptions options = LevelOptions(size, level);
    for (auto _ : state) {
        auto scene = std::make_unique<platform::Scene>();
        platform::Faults faults;
        if (!loader.LoadText(text, "level.json", *scene, options, faults)) {
            state.SkipWithError(faults.Format().c_str());
            break;
        }
        scene->Frame(kFrameSeconds);
        while (untilFirstStep && scene->GetClock().PhysicsStepCount() == 0) scene->Frame(kFrameSeconds);
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
// The time from a level's scene text to its first frame, as the game starts a level: loading
// the scene (parse, objects, creation hooks) and the first frame (carve, build, chunks,
// thinning, grid, spawns, bake). Freeing the scene afterwards is not timed. The registry and
// the text are made once, as in a running game; benchmark's own warm-up runs keep the first
// (cold) level start of the process out of the figure.
void BM_LevelStart(benchmark::State& state) { TimeLevelStarts(state, false); }
void LevelStartArgs(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"size", "level"});
    for (int size : {10, 24})
        for (int level = 1; level <= 20; ++level) bench->Args({size, level});
}
BENCHMARK(BM_LevelStart)->Apply(LevelStartArgs)->Unit(benchmark::kMillisecond);

// The same, up to the end of the first physics step: the first frame at the game's 1/60 s runs
// none, so the second frame's step (the physics world's first sync of the maze's colliders and
// their trigger pairs) is the rest of what a level start costs.
void BM_LevelStartAndFirstStep(benchmark::State& state) { TimeLevelStarts(state, true); }
BENCHMARK(BM_LevelStartAndFirstStep)->Apply(LevelStartArgs)->Unit(benchmark::kMillisecond);

void BM_LoadShippedLevel(benchmark::State& state) {
    const std::string text = ShippedLevel();
    platform::SceneLoader loader(Registry());
    for (auto _ : state) {
        auto scene = std::make_unique<platform::Scene>();
        platform::Faults faults;
        if (!loader.LoadText(text, "level.json", *scene, {}, faults)) {
            state.SkipWithError(faults.Format().c_str());
            break;
        }
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadShippedLevel)->Unit(benchmark::kMillisecond);

}  // namespace
