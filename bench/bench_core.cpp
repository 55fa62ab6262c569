// Cost of the engine core's per-step work: resuming routines that wait for a physics step,
// and an idle frame of a scene full of components.
#include <benchmark/benchmark.h>

#include "platform/core/Scene.h"

namespace {

using namespace platform;

// All routines started on one Looper add to the same counter, so a step that wakes 10000 of them
// raises resumes by 10000.
struct Looper : Component {
    long resumes = 0;
    Routine Loop() {
        for (;;) {
            co_await NextPhysicsStep();
            ++resumes;
        }
    }
};

void BM_ResumeRoutinesWaitingForAPhysicsStep(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    Scene scene;
    auto& looper = scene.CreateObject("Looper").AddComponent<Looper>();
    for (int i = 0; i < count; ++i) looper.StartRoutine(looper.Loop());
    // One untimed frame first, so work done only on a scene's first frame stays out of the figure.
    scene.Frame(Clock::kPhysicsStep);
    for (auto _ : state) scene.Frame(Clock::kPhysicsStep);  // exactly one physics step
    if (looper.resumes < count) state.SkipWithError("routines did not resume");
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ResumeRoutinesWaitingForAPhysicsStep)->Arg(10000)->Unit(benchmark::kMillisecond);

// Both hooks do next to nothing, so what gets timed is the scene's own cost of reaching and
// calling them.
struct Idle : Component {
    int frames = 0;
    void OnPhysicsStep() override {}
    void OnFrame() override { ++frames; }
};

void BM_FrameOfIdleComponents(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    Scene scene;
    for (int i = 0; i < count; ++i) {
        auto& parent = scene.CreateObject("Cell");
        scene.CreateObject("Wall", &parent.GetTransform()).AddComponent<Idle>();
        parent.AddComponent<Idle>();
    }
    scene.Frame(Clock::kPhysicsStep);
    for (auto _ : state) scene.Frame(Clock::kPhysicsStep);
    // Each pass of the setup loop adds two Idle components, one on the parent and one on its
    // child, so 1000 cells count as 2000 items per frame.
    state.SetItemsProcessed(state.iterations() * count * 2);
}
BENCHMARK(BM_FrameOfIdleComponents)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
