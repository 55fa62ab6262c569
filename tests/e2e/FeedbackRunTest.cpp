// The feedback on the game's events never changes the game: a level won and a level lost by the
// bot log the same events with every effect on as with every effect off. The settings show in
// the dump, read from the store, defaults where nothing is stored.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "e2e/GameProcess.h"
#include "platform/store/Store.h"
#include "store/TempDir.h"

using nlohmann::json;
using testutil::TempDir;

namespace {

void StoreValues(const std::string& store, std::initializer_list<platform::Store::KeyValue> values) {
    platform::OpenResult opened = platform::Store::Open(store);
    ASSERT_TRUE(opened.store) << opened.message;
    ASSERT_TRUE(opened.store->SetInts(values));
}

int Count(const json& events, const std::string& kind) {
    int n = 0;
    for (const json& e : events) n += e["kind"] == kind;
    return n;
}

}  // namespace

struct FeedbackCase {
    const char* name;
    std::vector<std::string> args;
    const char* endKind;  // an event the effects answer, which the run must reach
};

void PrintTo(const FeedbackCase& c, std::ostream* os) { *os << c.name; }

class FeedbackRunOnLevels : public testing::TestWithParam<FeedbackCase> {};

// A level won (level 1) and one lost to fast, far-sighted ghosts (level 3), each a case of its
// own so the two long runs go side by side.
INSTANTIATE_TEST_SUITE_P(
    WonAndLost, FeedbackRunOnLevels,
    testing::Values(
        FeedbackCase{"won", {"--levels", "1"}, "caught"},
        FeedbackCase{"lost",
                     {"--levels", "1", "--seed", "3", "--set", "AIOptionsLoader._enemyChaseSpeed=3",
                      "--set", "AIOptionsLoader._enemySearchSpeed=3", "--set", "AIOptionsLoader._rangeOfView=9",
                      "--set", "AIOptionsLoader._angleOfView=200", "--set", "AIOptionsLoader._timeToCurious=0.1",
                      "--set", "AIOptionsLoader._timeToSearch=0.1", "--set", "AIOptionsLoader._timeToChase=0.1"},
                     "playerCaught"}),
    [](const testing::TestParamInfo<FeedbackCase>& info) { return std::string(info.param.name); });

TEST_P(FeedbackRunOnLevels, TheEventLogIsTheSameWithEveryEffectOnOrOff) {
    const FeedbackCase& c = GetParam();
    TempDir dir;
    auto play = [&](const std::string& name, bool effects) {
        const std::string store = dir / (name + ".db");
        if (!effects) StoreValues(store, {{"SfxVolume", 0}, {"MusicVolume", 0}, {"Vibration", 0}});
        std::vector<std::string> args = {"--headless", "--bot", "--dt", "0.1", "--frames", "3000",
                                         "--store", store, "--dump", name + ".json"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        if (!effects) args.insert(args.end(), {"--set", "feedback:GameFeedback._visualEffects=false"});
        e2e::RunResult run = e2e::RunGame(dir, args, name + ".out", name + ".err");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return e2e::ReadJson(dir / (name + ".json"));
    };
    const json on = play("on", true);
    const json off = play("off", false);
    ASSERT_TRUE(on.is_object() && off.is_object());
    EXPECT_GT(Count(on["events"], c.endKind), 0);
    EXPECT_GT(Count(on["events"], "coin"), 0);
    EXPECT_EQ(on["events"], off["events"]);
    EXPECT_EQ(on["settings"], json({{"sfxVolume", 80}, {"musicVolume", 80}, {"vibration", 1}, {"shadows", 1}}));
    EXPECT_EQ(off["settings"], json({{"sfxVolume", 0}, {"musicVolume", 0}, {"vibration", 0}, {"shadows", 1}}));
}

TEST(FeedbackRun, StoredSettingsOutOfRangeReadAsTheNearestInRangeAndTheProgressKeysStay) {
    TempDir dir;
    const std::string store = dir / "progress.db";
    StoreValues(store, {{"SfxVolume", 250}, {"MusicVolume", -4}, {"Vibration", 7},
                        {"CurrentLevel", 3}, {"PlayerCoins", 12}});
    e2e::RunResult run = e2e::RunGame(dir, {"--headless", "--frames", "2", "--store", store, "--dump", "d.json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const json dump = e2e::ReadJson(dir / "d.json");
    EXPECT_EQ(dump["settings"], json({{"sfxVolume", 100}, {"musicVolume", 0}, {"vibration", 1}, {"shadows", 1}}));
    EXPECT_EQ(dump["store"], json({{"CurrentLevel", 3}, {"PlayerCoins", 12}}));
    EXPECT_EQ(dump["level"], 3);
}
