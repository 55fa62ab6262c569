// Costs of a whole level with its actors: the start of a 24 x 24 level, spawning included,
// and one frame of game logic with the three ghosts travelling, each with a particle effect
// playing.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/ShippedLevel.h"
#include "ai/AIMover.h"
#include "app/RegisterGame.h"
#include "maze/MazeGenerator.h"
#include "platform/core/Scene.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/Faults.h"
#include "platform/data/SceneLoader.h"
#include "platform/core/ScreenOutput.h"
#include "platform/effects/ParticleEffect.h"

using bench::Registry;
using bench::ShippedLevel;

namespace {

constexpr float kFrameSeconds = platform::Clock::kPhysicsStep;  // one physics step per frame

platform::LoadOptions Options(int size) {
    platform::LoadOptions options = bench::MazeSize(size);
    options.overrides.push_back({"", "MazeOptionsLoader", "_seedNumber", "7"});
    return options;
}

std::unique_ptr<platform::Scene> Load(const std::string& text, const platform::LoadOptions& options,
                                      benchmark::State& state) {
    auto scene = std::make_unique<platform::Scene>();
    platform::SceneLoader loader(Registry());
    platform::Faults faults;
    if (!loader.LoadText(text, "level.json", *scene, options, faults)) {
        state.SkipWithError(faults.Format().c_str());
        return nullptr;
    }
    return scene;
}

// Load (not timed), then the first frame: the maze, the grid, spawning and the bake.
void BM_LevelStartWithSpawning24x24(benchmark::State& state) {
    const std::string text = ShippedLevel();
    const platform::LoadOptions options = Options(24);
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = Load(text, options, state);
        if (!scene) break;
        state.ResumeTiming();
        scene->Frame(0.0f);
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LevelStartWithSpawning24x24)->Unit(benchmark::kMillisecond);

// The far corner of the maze from where a ghost stands, so it travels for a long while.
platform::Vec3 FarPoint(const platform::Vec3& from, int size) {
    const float far = static_cast<float>(size - 1);
    return {from.x < far / 2 ? far : 0.0f, 0.0f, from.z < far / 2 ? far : 0.0f};
}

// A frame once the ghosts are active, each sent across the maze (and sent back when it
// arrives) with a particle effect of its own playing. Arguments: the maze's side (10 as
// shipped, 24 the largest); whether the screen is looked at (1: the view fans are built, as
// in a window; 0: headless); frames per second (50: one physics step a frame; 120: a fast
// display, a physics step every 2.4 frames). "steps_per_frame" gives the time per physics
// step; the fans' cost is the drawn figure less the headless one.
void BM_FrameWithThreeGhostsTravelling(benchmark::State& state) {
    const int kSize = static_cast<int>(state.range(0));
    const bool drawn = state.range(1) != 0;
    const float frameSeconds = 1.0f / static_cast<float>(state.range(2));
    const std::string text = ShippedLevel();
    auto scene = Load(text, Options(kSize), state);
    if (!scene) return;
    if (!drawn) scene->SetService(std::make_shared<platform::ScreenOutput>(false));
    for (int i = 0; i < 100; ++i) scene->Frame(kFrameSeconds);  // ghosts wake after a second

    std::vector<game::AIMover*> movers = scene->FindComponents<game::AIMover>();
    if (movers.size() != 3) {
        state.SkipWithError("the level should hold three active ghosts");
        return;
    }
    auto keepGoing = [&] {
        for (game::AIMover* mover : movers) {
            if (!mover->isMoving())
                mover->MoveToDestination(FarPoint(mover->GetTransform().Position(), kSize));
        }
    };
    for (game::AIMover* mover : movers) {
        platform::ParticleEffect* effect =
            mover->Object().GetComponentInChildren<platform::ParticleEffect>();
        if (!effect) {
            state.SkipWithError("every ghost should carry a particle effect");
            return;
        }
        effect->Play();
    }
    keepGoing();
    for (int i = 0; i < 60; ++i) scene->Frame(kFrameSeconds);  // particles fill up

    const std::uint64_t stepsBefore = scene->GetClock().PhysicsStepCount();
    for (auto _ : state) {
        keepGoing();
        scene->Frame(frameSeconds);
    }
    const auto steps = static_cast<double>(scene->GetClock().PhysicsStepCount() - stepsBefore);
    state.counters["steps_per_frame"] = steps / static_cast<double>(state.iterations());
    // What the last frame held, so a run that measured idle ghosts shows it.
    int moving = 0;
    int particles = 0;
    for (game::AIMover* mover : movers) {
        moving += mover->isMoving() ? 1 : 0;
        particles += mover->Object().GetComponentInChildren<platform::ParticleEffect>()->ParticleCount();
    }
    state.counters["moving"] = moving;
    state.counters["particles"] = particles;
}
BENCHMARK(BM_FrameWithThreeGhostsTravelling)
    ->ArgNames({"size", "drawn", "fps"})
    ->Args({10, 0, 50})->Args({10, 1, 50})->Args({10, 0, 120})->Args({10, 1, 120})
    ->Args({24, 0, 50})->Args({24, 1, 50})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
