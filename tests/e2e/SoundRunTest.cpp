// The game's sound in a real window, written to a file by SDL's disk audio driver: a coin the
// bot walks over is heard right after its event, the effects volume at 0 silences it, and the
// game plays the same whatever is heard or shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "e2e/GameProcess.h"
#include "platform/store/Store.h"
#include "store/TempDir.h"

using nlohmann::json;
using testutil::TempDir;

namespace {

// The audio layer's output format: 44100 frames a second of two signed 16-bit samples.
constexpr int kRate = 44100;
constexpr int kChannels = 2;
// A coin's chime peaks far above a footstep; this lies between them.
constexpr int kBurstPeak = 6000;

struct Settings {
    int sfx = 80;
    int music = 80;
    int vibration = 1;
};

struct SoundRun {
    e2e::RunResult run;
    json dump;
    std::vector<std::int16_t> samples;  // interleaved
};

// Plays the shipped level's start with the bot in a window, sound going to a file. A fixed
// frame time puts the sound in step with game time, so an event's time is its place in the file.
SoundRun PlayWithSound(const TempDir& dir, const std::string& name, const Settings& settings,
                       const std::vector<std::string>& extra = {}) {
    const std::string store = dir / (name + ".db");
    {
        platform::OpenResult opened = platform::Store::Open(store);
        EXPECT_TRUE(opened.store) << opened.message;
        if (opened.store) {
            opened.store->SetInts({{"SfxVolume", settings.sfx}, {"MusicVolume", settings.music},
                                   {"Vibration", settings.vibration}});
        }
    }
    std::vector<std::string> args = {"--bot", "--frames", "240", "--dt", "0.05", "--size", "270x480",
                                     "--store", store, "--dump", name + ".json"};
    args.insert(args.end(), extra.begin(), extra.end());
    const std::string raw = dir / (name + ".raw");
    SoundRun out;
    // The driver writes a buffer every 2 ms instead of every buffer's length: in step with the
    // game, the output is the same, only written sooner.
    out.run = e2e::RunGameIn(dir, args,
                             "SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=2 SDL_DISKAUDIOFILE=" + e2e::ShellQuote(raw),
                             name + ".out", name + ".err");
    out.dump = e2e::ReadJson(dir / (name + ".json"));
    const std::string bytes = testutil::ReadBytes(raw);
    out.samples.resize(bytes.size() / sizeof(std::int16_t));
    std::memcpy(out.samples.data(), bytes.data(), out.samples.size() * sizeof(std::int16_t));
    return out;
}

// The loudest sample between two times in seconds (0 outside the written output).
int Peak(const std::vector<std::int16_t>& samples, double from, double to) {
    const auto begin = static_cast<std::size_t>(std::max(0.0, from) * kRate) * kChannels;
    const auto end = std::min(samples.size(), static_cast<std::size_t>(std::max(0.0, to) * kRate) * kChannels);
    int peak = 0;
    for (std::size_t i = begin; i < end; ++i) peak = std::max(peak, std::abs(int{samples[i]}));
    return peak;
}

double FirstCoinTime(const json& dump) {
    if (!dump.is_object()) return -1.0;
    for (const json& e : dump["events"]) {
        if (e["kind"] == "coin") return e["t"].get<double>();
    }
    return -1.0;
}

}  // namespace

TEST(SoundRun, ACoinIsHeardWithin50msOfItsEventAndTheEffectsVolumeAt0SilencesIt) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (DISPLAY unset); run under xvfb-run";
    TempDir dir;
    // Music off, so only the effects are in the output.
    SoundRun heard = PlayWithSound(dir, "heard", {80, 0, 1});
    ASSERT_EQ(heard.run.exitCode, 0) << heard.run.err;
    const double coin = FirstCoinTime(heard.dump);
    ASSERT_GT(coin, 0.0) << "the bot took no coin";
    ASSERT_GE(heard.samples.size(), static_cast<std::size_t>((coin + 0.1) * kRate * kChannels))
        << "the output stops before the coin";
    EXPECT_EQ(heard.dump["settings"], json({{"sfxVolume", 80}, {"musicVolume", 0}, {"vibration", 1}, {"shadows", 1}}));
    // Footsteps only before it, the chime right after it.
    EXPECT_LT(Peak(heard.samples, coin - 0.08, coin - 0.01), kBurstPeak);
    EXPECT_GE(Peak(heard.samples, coin, coin + 0.05), kBurstPeak);

    SoundRun silent = PlayWithSound(dir, "silent", {0, 0, 0});
    ASSERT_EQ(silent.run.exitCode, 0) << silent.run.err;
    EXPECT_GT(FirstCoinTime(silent.dump), 0.0);
    ASSERT_GT(silent.samples.size(), 0u);
    EXPECT_EQ(Peak(silent.samples, 0.0, 1e9), 0);
}

TEST(SoundRun, TheEventLogIsTheSameWithEverySoundAndEffectOnOrOff) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (DISPLAY unset); run under xvfb-run";
    TempDir dir;
    SoundRun on = PlayWithSound(dir, "on", {100, 100, 1});
    SoundRun off = PlayWithSound(dir, "off", {0, 0, 0}, {"--set", "feedback:GameFeedback._visualEffects=false"});
    ASSERT_EQ(on.run.exitCode, 0) << on.run.err;
    ASSERT_EQ(off.run.exitCode, 0) << off.run.err;
    ASSERT_TRUE(on.dump.is_object() && off.dump.is_object());
    EXPECT_GT(Peak(on.samples, 0.0, 1e9), 0) << "nothing was heard with everything on";
    EXPECT_GT(FirstCoinTime(on.dump), 0.0);
    EXPECT_EQ(on.dump["events"], off.dump["events"]);
}
