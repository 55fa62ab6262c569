// The frame-time report: the distribution of the game's work per frame while the bot plays,
// level after level (each attempt's load included), on the shipped 10 x 10 level and at
// 24 x 24, with the view fans built as in a window (nothing is drawn on a GPU). Each frame's
// work is the thread's CPU time for the whole frame (the bot's look and drag included), so
// other programs on a loaded machine do not count. One iteration is one run of kGameSeconds of
// game time at the game's default 1/60 s frames, or 1/120 s with fps:120.
//
// Counters, in microseconds: p50, p99, p999 (99.9th percentile) and max of the frame work, and
// bot_p50 / bot_p99 / bot_p999 / bot_max for the bot's own share of a frame. After each run it
// prints the worst frames with their cause: the level start or reload, the physics steps the
// frame ran, the events logged in it, and the bot's share; then the frames where the bot worked
// longest, with what it did: its first look at the maze, the neighbour pairs of the maze it
// read, its route searches, and whether it listed the scene's objects anew (they changed).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/ShippedLevel.h"
#include "bot/Bot.h"
#include "platform/app/FrameDriver.h"
#include "platform/core/EventLog.h"
#include "platform/core/Scene.h"
#include "platform/data/Faults.h"
#include "platform/store/Prefs.h"

using bench::Registry;
using bench::ShippedLevel;

namespace {

constexpr double kGameSeconds = 120.0;
constexpr int kScreenWidth = 540;  // the game's default screen
constexpr int kScreenHeight = 960;
constexpr int kWorstFramesShown = 5;

double ThreadMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

// The bot, timed: its share of each frame is its look at the screen and its pointer feeds.
class TimedBot : public bot::Bot {
public:
    TimedBot() : bot::Bot(-1.0, 0) {}
    void BeforeFrame(platform::Scene& scene) override {
        const bool built = Cells().Built();
        const int unread = Cells().Unread();
        const int searches = RouteSearches();
        relisted = scene.StructureVersion() != _lastStructure;
        _lastStructure = scene.StructureVersion();
        const double t0 = ThreadMicros();
        bot::Bot::BeforeFrame(scene);
        lastMicros = ThreadMicros() - t0;
        firstLook = !built && Cells().Built();
        pairsRead = (firstLook ? Cells().Pairs() : unread) - Cells().Unread();
        routeSearches = RouteSearches() - searches;
    }
    double lastMicros = 0.0;
    bool firstLook = false;  // the bot saw the maze for the first time in this attempt
    int pairsRead = 0;       // neighbour pairs of the maze it read
    int routeSearches = 0;
    bool relisted = false;  // the scene's objects changed since its last look

private:
    std::uint64_t _lastStructure = 0;
};

struct FrameRecord {
    double micros = 0.0;
    double botMicros = 0.0;
    int frame = 0;
    int steps = 0;
    bool loaded = false;  // the level started or was reloaded in this frame
    std::string events;   // kinds logged in this frame
    bool botFirstLook = false;
    int botPairsRead = 0;
    int botRouteSearches = 0;
    bool botRelisted = false;
};

// Times every frame and notes what happened in it.
class TimingHost : public platform::FrameHost {
public:
    TimingHost(float dt, TimedBot& bot) : _dt(dt), _bot(bot) {}
    std::optional<float> BeginFrame(platform::Scene& scene) override {
        _steps = scene.GetClock().PhysicsStepCount();
        _loads = scene.LoadCount();
        if (auto* log = scene.FindService<platform::EventLog>()) _events = log->Events().size();
        _bot.lastMicros = 0.0;
        _bot.firstLook = false;
        _bot.pairsRead = 0;
        _bot.routeSearches = 0;
        _bot.relisted = false;
        _start = ThreadMicros();
        return _dt;
    }
    void EndFrame(platform::Scene& scene, int frame) override {
        FrameRecord r;
        r.micros = ThreadMicros() - _start;
        r.botMicros = _bot.lastMicros;
        r.botFirstLook = _bot.firstLook;
        r.botPairsRead = _bot.pairsRead;
        r.botRouteSearches = _bot.routeSearches;
        r.botRelisted = _bot.relisted;
        r.frame = frame;
        // A reload restarts the step count, so a frame that reloaded shows its own steps only
        // up to the reload: it is told by its load.
        r.loaded = scene.LoadCount() != _loads || frame == 1;
        const std::uint64_t steps = scene.GetClock().PhysicsStepCount();
        r.steps = steps >= _steps ? static_cast<int>(steps - _steps) : static_cast<int>(steps);
        if (auto* log = scene.FindService<platform::EventLog>()) {
            const auto& events = log->Events();
            for (std::size_t i = _events; i < events.size(); ++i) {
                if (r.events.find(events[i].kind) != std::string::npos) continue;
                if (!r.events.empty()) r.events += ' ';
                r.events += events[i].kind;
            }
        }
        frames.push_back(std::move(r));
    }
    std::vector<FrameRecord> frames;

private:
    float _dt;
    TimedBot& _bot;
    double _start = 0.0;
    std::uint64_t _steps = 0;
    int _loads = 0;
    std::size_t _events = 0;
};

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size()))) - 1;
    return values[std::min(at, values.size() - 1)];
}

// range(0): maze side (10 as shipped, 24 the largest); range(1): frames per second.
void BM_FrameTimes(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const float dt = 1.0f / static_cast<float>(state.range(1));
    const std::string text = ShippedLevel();
    platform::LoadOptions options = bench::MazeSize(size);
    std::vector<FrameRecord> all;
    for (auto _ : state) {
        platform::Prefs::ClearMemory();
        auto scene = std::make_unique<platform::Scene>();
        scene->SetService(std::make_shared<platform::EventLog>(*scene));
        auto bot = std::make_shared<TimedBot>();
        scene->SetService<bot::Bot>(bot);
        auto load = [&](platform::Scene& s) {
            platform::SceneLoader loader(Registry());
            platform::Faults faults;
            return loader.LoadText(text, "level.json", s, options, faults);
        };
        if (!load(*scene)) {
            state.SkipWithError("the shipped level did not load");
            break;
        }
        scene->SetReloader([&](platform::Scene& s) { load(s); });
        platform::FrameDriverOptions driver;
        driver.frames = static_cast<int>(std::lround(kGameSeconds / dt));
        driver.screenWidth = kScreenWidth;
        driver.screenHeight = kScreenHeight;
        TimingHost host(dt, *bot);
        platform::RunFrames(*scene, driver, host);
        all.insert(all.end(), host.frames.begin(), host.frames.end());

        state.PauseTiming();
        std::vector<FrameRecord> worst = host.frames;
        std::sort(worst.begin(), worst.end(),
                  [](const FrameRecord& a, const FrameRecord& b) { return a.micros > b.micros; });
        std::printf("-- %d x %d at %ld fps: worst frames of %zu\n", size, size,
                    static_cast<long>(state.range(1)), host.frames.size());
        for (int i = 0; i < kWorstFramesShown && i < static_cast<int>(worst.size()); ++i) {
            const FrameRecord& r = worst[static_cast<std::size_t>(i)];
            std::printf("   frame %6d  %8.1f us  bot %6.1f us  %s%d physics steps%s%s\n", r.frame,
                        r.micros, r.botMicros, r.loaded ? "level load, " : "", r.steps,
                        r.events.empty() ? "" : ", events: ", r.events.c_str());
        }
        std::sort(worst.begin(), worst.end(), [](const FrameRecord& a, const FrameRecord& b) {
            return a.botMicros > b.botMicros;
        });
        std::printf("   the bot's busiest frames:\n");
        for (int i = 0; i < kWorstFramesShown && i < static_cast<int>(worst.size()); ++i) {
            const FrameRecord& r = worst[static_cast<std::size_t>(i)];
            std::printf("   frame %6d  bot %6.1f us of %8.1f us  %s%d maze pairs read, %d route "
                        "searches%s\n",
                        r.frame, r.botMicros, r.micros,
                        r.botFirstLook ? "first look at the maze, " : "", r.botPairsRead,
                        r.botRouteSearches, r.botRelisted ? ", scene objects listed anew" : "");
        }
        std::fflush(stdout);
        scene.reset();
        state.ResumeTiming();
    }
    std::vector<double> work, botWork;
    for (const FrameRecord& r : all) {
        work.push_back(r.micros);
        botWork.push_back(r.botMicros);
    }
    state.counters["p50_us"] = Percentile(work, 0.5);
    state.counters["p99_us"] = Percentile(work, 0.99);
    state.counters["p999_us"] = Percentile(work, 0.999);
    state.counters["max_us"] = Percentile(work, 1.0);
    state.counters["bot_p50_us"] = Percentile(botWork, 0.5);
    state.counters["bot_p99_us"] = Percentile(botWork, 0.99);
    state.counters["bot_p999_us"] = Percentile(botWork, 0.999);
    state.counters["bot_max_us"] = Percentile(botWork, 1.0);
}
BENCHMARK(BM_FrameTimes)
    ->ArgNames({"size", "fps"})
    ->Args({10, 60})
    ->Args({24, 60})
    ->Args({10, 120})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
