// Maze generation costs: carving alone, the whole level start of a 24 x 24 level, and loading
// the shipped level scene.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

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
    static Grid2D<MazeCellInfo> GenerateMazePaths() { return MazeGenerator::GenerateMazePaths(); }
};
}  // namespace game

namespace {

std::string ShippedLevel() {
    std::ifstream in(std::string(HS_SOURCE_DIR) + "/data/level.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

platform::ComponentRegistry& Registry() {
    static platform::ComponentRegistry registry;
    static bool registered = false;
    if (!registered) {
        game::RegisterGame(registry);
        registered = true;
    }
    return registry;
}

void BM_Carve24x24(benchmark::State& state) {
    game::MazeOptions::MazeHeight = 24;
    game::MazeOptions::MazeWidth = 24;
    int seed = 1;
    for (auto _ : state) {
        platform::Random::Seed(seed++);
        benchmark::DoNotOptimize(game::MazeGeneratorProbe::GenerateMazePaths());
    }
}
BENCHMARK(BM_Carve24x24)->Unit(benchmark::kMicrosecond);

platform::LoadOptions Options(int size) {
    platform::LoadOptions options;
    for (const char* field : {"_mazeHeight", "_mazeWidth"})
        options.overrides.push_back({"", "MazeOptionsLoader", field, std::to_string(size)});
    return options;
}

// Load (not timed), then the first frame: carve, build, chunks, thinning, grid and bake.
void BM_LevelStart24x24(benchmark::State& state) {
    const std::string text = ShippedLevel();
    platform::SceneLoader loader(Registry());
    const platform::LoadOptions options = Options(24);
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<platform::Scene>();
        platform::Faults faults;
        if (!loader.LoadText(text, "level.json", *scene, options, faults)) {
            state.SkipWithError(faults.Format().c_str());
            break;
        }
        state.ResumeTiming();
        scene->Frame(0.0f);
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LevelStart24x24)->Unit(benchmark::kMillisecond);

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
