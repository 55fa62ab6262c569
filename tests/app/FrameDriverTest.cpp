#include "platform/app/FrameDriver.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/input/Pointer.h"

namespace {

using platform::PointerScriptEntry;
using platform::Vec2;

// Gives the frame times of a list, then ends the run; remembers the frame numbers it was told.
class ListHost : public platform::FrameHost {
public:
    explicit ListHost(std::vector<float> times) : _times(std::move(times)) {}
    std::optional<float> BeginFrame(platform::Scene&) override {
        if (_next >= _times.size()) return std::nullopt;
        return _times[_next++];
    }
    void EndFrame(platform::Scene& scene, int frame) override {
        ended.push_back(frame);
        timesAtEnd.push_back(scene.GetClock().Time());
    }
    std::vector<int> ended;
    std::vector<float> timesAtEnd;

private:
    std::vector<float> _times;
    std::size_t _next = 0;
};

// Records what the pointer showed in each frame.
class PointerProbe : public platform::Component {
public:
    struct Seen {
        bool wentDown, held, wentUp;
        Vec2 position;
    };
    std::vector<Seen> seen;
    void OnFrame() override {
        const auto& p = GetScene().Service<platform::Pointer>();
        seen.push_back({p.WentDown(), p.Held(), p.WentUp(), p.Position()});
    }
};

}  // namespace

TEST(FrameDriver, RunsTheHostsFrameTimesUntilTheHostEndsTheRun) {
    platform::Scene scene;
    ListHost host({0.5f, 0.0f, 0.25f});
    platform::FrameDriverOptions options;  // no frame count: the host decides
    EXPECT_EQ(platform::RunFrames(scene, options, host), 3);
    EXPECT_EQ(host.ended, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(host.timesAtEnd, (std::vector<float>{0.5f, 0.5f, 0.75f}));

    ListHost longer({0.1f, 0.1f, 0.1f});
    options.frames = 2;
    EXPECT_EQ(platform::RunFrames(scene, options, longer), 2) << "the frame count comes first";
}

// The script's entries are due by the game time at the start of a frame; the screen size is the
// one the script's positions were checked against. The script is gone once the run returns.
TEST(FrameDriver, PlaysTheScriptByGameTimeAndRemovesItAtTheEnd) {
    platform::Scene scene;
    auto& probe = scene.CreateObject("probe").AddComponent<PointerProbe>();
    platform::FrameDriverOptions options;
    options.frames = 4;
    options.screenWidth = 300;
    options.screenHeight = 400;
    options.script = {{0.0, PointerScriptEntry::Down, Vec2(10, 20), true},
                      {0.25, PointerScriptEntry::Move, Vec2(30, 40), true},
                      {0.5, PointerScriptEntry::Up, Vec2(0, 0), false}};
    platform::FixedTimeHost host(0.25f);
    ASSERT_EQ(platform::RunFrames(scene, options, host), 4);

    const auto& pointer = scene.Service<platform::Pointer>();
    EXPECT_EQ(pointer.ScreenWidth(), 300);
    EXPECT_EQ(pointer.ScreenHeight(), 400);
    EXPECT_EQ(pointer.Script(), nullptr);
    ASSERT_EQ(probe.seen.size(), 4u);
    EXPECT_TRUE(probe.seen[0].wentDown);
    EXPECT_EQ(probe.seen[0].position, Vec2(10, 20));
    EXPECT_TRUE(probe.seen[1].held);
    EXPECT_EQ(probe.seen[1].position, Vec2(30, 40));
    EXPECT_TRUE(probe.seen[2].wentUp);
    EXPECT_FALSE(probe.seen[3].held || probe.seen[3].wentUp);
}
