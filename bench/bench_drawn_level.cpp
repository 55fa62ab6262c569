// Drawing cost of the shipped level as a phone shows it: the level scene at 540 x 960 through
// its own camera, sun and materials, with the sun's shadows on and off. Needs a display: run
// under xvfb-run -a -s "-screen 0 720x1280x24" (LIBGL_ALWAYS_SOFTWARE=1 for software GL).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <ctime>
#include <memory>
#include <string>

#include "bench/ShippedLevel.h"
#include "platform/core/Clock.h"
#include "platform/core/Scene.h"
#include "platform/data/Faults.h"
#include "platform/data/SceneLoader.h"
#include "platform/input/Pointer.h"
#include "platform/render/DrawList.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace {

platform::Window* SharedWindow() {
    static std::unique_ptr<platform::Window> window = [] {
        platform::WindowOptions options;
        options.width = 540;
        options.height = 960;
        options.vsync = false;
        std::string error;
        return platform::Window::Create(options, error);
    }();
    return window.get();
}

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// level: the level played (its band sets the maze size); shadows: 1 on, 0 off.
void BM_DrawShippedLevelAt540x960(benchmark::State& state) {
    platform::Window* window = SharedWindow();
    if (!window) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    platform::SceneLoader loader(bench::Registry());
    platform::LoadOptions options;
    options.overrides.push_back({"", "MazeOptionsLoader", "_seedNumber", std::to_string(state.range(0))});
    auto scene = std::make_unique<platform::Scene>();
    scene->Service<platform::Pointer>();
    platform::Faults faults;
    if (!loader.LoadText(bench::ShippedLevel(), "level.json", *scene, options, faults)) {
        state.SkipWithError(faults.Format().c_str());
        return;
    }
    // The build frame and a second of play, headless; then only drawing is timed.
    for (int i = 0; i < 50; ++i) scene->Frame(platform::Clock::kPhysicsStep);
    platform::Renderer renderer;
    renderer.AttachContext();
    renderer.SetViewport(window->DrawableWidth(), window->DrawableHeight());
    const bool shadows = state.range(1) != 0;
    renderer.SetShadowsSetting([shadows] { return shadows; });
    // The first frames draw every shadow caster until the ones that stand still have settled
    // into their own map; the warm-up draws past that, so the steady state is timed.
    for (int i = 0; i <= platform::kShadowSettleFrames; ++i) renderer.Draw(*scene);
    glFinish();
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        renderer.Draw(*scene);
        glFinish();  // count the software rasteriser's work, not only the submission
    }
    // The CPU time of every thread (the software rasteriser's included) per frame: steadier
    // than the wall clock on a machine that other work shares.
    state.counters["cpuMs"] = benchmark::Counter(
        (ProcessCpuSeconds() - cpuBefore) * 1e3 / static_cast<double>(state.iterations()));
    state.counters["objects"] = renderer.LastFrameStats().objects;
    state.counters["drawCalls"] = renderer.LastFrameStats().drawCalls;
    state.counters["seeThrough"] = renderer.LastFrameStats().seeThrough;
    renderer.DetachContext();
}
BENCHMARK(BM_DrawShippedLevelAt540x960)
    ->ArgNames({"level", "shadows"})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({100, 1})
    ->Args({100, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
