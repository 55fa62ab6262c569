// Cost of one frame of a running 24 x 24 level built from the shipped scene data, with no
// input: the level is loaded, its first frames build the maze, then each timed frame is one
// physics step long, so it holds one physics step, the frame hooks and the routines.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/ShippedLevel.h"
#include "app/RegisterGame.h"
#include "platform/core/Clock.h"
#include "platform/core/Scene.h"
#include "platform/core/ScreenOutput.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/Faults.h"
#include "platform/data/SceneLoader.h"
#include "platform/input/Pointer.h"

using bench::Registry;
using bench::ShippedLevel;

namespace {

void BM_FrameOfA24x24LevelWithNoInput(benchmark::State& state) {
    platform::SceneLoader loader(Registry());
    auto scene = std::make_unique<platform::Scene>();
    scene->Service<platform::Pointer>();
    // drawn:0 is the game's headless run, which skips the work that only feeds the screen.
    if (state.range(0) == 0) scene->SetService(std::make_shared<platform::ScreenOutput>(false));
    platform::Faults faults;
    if (!loader.LoadText(ShippedLevel(), "level.json", *scene, bench::MazeSize(24), faults)) {
        state.SkipWithError(faults.Format().c_str());
        return;
    }
    // The build frame, then a second of play so every start-up routine has settled.
    for (int i = 0; i < 50; ++i) scene->Frame(platform::Clock::kPhysicsStep);
    long objects = 0;
    scene->ForEachObject([&](platform::SceneObject&) { ++objects; });
    for (auto _ : state) scene->Frame(platform::Clock::kPhysicsStep);
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_FrameOfA24x24LevelWithNoInput)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
