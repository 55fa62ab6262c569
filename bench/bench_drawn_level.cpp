// Drawing cost of the shipped level as a phone shows it: the level scene at 540 x 960 through
// its own camera, sun and materials, with the sun's shadows on and off. Needs a display: run
// under xvfb-run -a -s "-screen 0 720x1280x24" (LIBGL_ALWAYS_SOFTWARE=1 for software GL).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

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

// level: the level played (its band sets the maze size); shadows: 1 on, 0 off; play: 1 plays a
// frame of the game (untimed) before each drawing, so ghosts patrol and coins and books spin:
// the shadow casters that move are drawn each frame, the ones that stand still once.
void DrawShippedLevel(benchmark::State& state, bool play) {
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
    for (int i = 0; i <= platform::kShadowSettleFrames; ++i) {
        if (play) scene->Frame(platform::Clock::kPhysicsStep);
        renderer.Draw(*scene);
    }
    glFinish();
    int stillMapDraws = 0;
    for (auto _ : state) {
        if (play) {
            state.PauseTiming();
            scene->Frame(platform::Clock::kPhysicsStep);
            state.ResumeTiming();
        }
        renderer.Draw(*scene);
        glFinish();  // count the software rasteriser's work, not only the submission
        stillMapDraws += renderer.LastFrameStats().stillMapDraws;
    }
    state.counters["objects"] = renderer.LastFrameStats().objects;
    state.counters["drawCalls"] = renderer.LastFrameStats().drawCalls;
    state.counters["seeThrough"] = renderer.LastFrameStats().seeThrough;
    state.counters["stillMapDraws"] = stillMapDraws;
    renderer.DetachContext();
}

void BM_DrawShippedLevelAt540x960(benchmark::State& state) { DrawShippedLevel(state, false); }
BENCHMARK(BM_DrawShippedLevelAt540x960)
    ->ArgNames({"level", "shadows"})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({100, 1})
    ->Args({100, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_DrawShippedLevelWhilePlayingAt540x960(benchmark::State& state) { DrawShippedLevel(state, true); }
BENCHMARK(BM_DrawShippedLevelWhilePlayingAt540x960)
    ->ArgNames({"level", "shadows"})
    ->Args({1, 1})
    ->Args({100, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
