// The windowed run and the headless run step the scene through one frame driver: with a fixed
// frame time and the same pointer script, the shipped level goes through the same states frame
// for frame. Needs a display (the build runs it under xvfb-run when it can); skips without one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "app/Dump.h"
#include "app/RegisterGame.h"
#include "platform/app/HeadlessDriver.h"
#include "platform/core/Scene.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/Faults.h"
#include "platform/data/SceneLoader.h"
#include "platform/input/Pointer.h"
#include "platform/app/RunWindowed.h"
#include "platform/store/Prefs.h"

namespace {

using nlohmann::json;
using platform::PointerScriptEntry;
using platform::Vec2;

constexpr float kDt = 1.0f / 60.0f;  // seconds per frame, as the game's --dt default
constexpr int kFrames = 120;
constexpr int kWidth = 270;  // a small window draws fast in software
constexpr int kHeight = 480;

std::string ShippedLevel() {
    std::ifstream in(std::string(HS_SOURCE_DIR) + "/data/level.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One frame's end state: the clock, the pointer, and every object's activity and placement.
struct FrameState {
    double time = 0.0;
    bool wentDown = false, held = false, wentUp = false;
    std::vector<std::string> names;
    std::vector<float> placements;  // per object: active, local position xyz, rotation wxyz
    bool operator==(const FrameState&) const = default;
};

// Writes down the state at the end of every frame, after every hook ran, whichever driver runs
// the frames.
class StateRecorder : public platform::SceneSystem {
public:
    static constexpr platform::SystemSlot kSlot = platform::SystemSlot::Widgets;
    std::vector<FrameState> frames;
    void Draw(platform::Scene& scene) override {
        const auto& pointer = scene.Service<platform::Pointer>();
        FrameState& state = frames.emplace_back();
        state.time = scene.GetClock().TimePrecise();
        state.wentDown = pointer.WentDown();
        state.held = pointer.Held();
        state.wentUp = pointer.WentUp();
        scene.ForEachObject([&](platform::SceneObject& object) {
            const platform::Transform& t = object.GetTransform();
            const platform::Vec3 p = t.LocalPosition();
            const platform::Quat q = t.LocalRotation();
            state.names.push_back(object.Name());
            state.placements.insert(state.placements.end(),
                                    {object.ActiveSelf() ? 1.0f : 0.0f, p.x, p.y, p.z, q.w, q.x,
                                     q.y, q.z});
        });
    }
};

// Two drags of the player, the second after a release: presses, moves, releases and a pause.
std::vector<PointerScriptEntry> Script() {
    using E = PointerScriptEntry;
    return {{0.10, E::Down, Vec2(135, 240), true}, {0.20, E::Move, Vec2(135, 330), true},
            {0.60, E::Move, Vec2(220, 330), true}, {1.00, E::Up, Vec2(0, 0), false},
            {1.20, E::Down, Vec2(100, 150), true}, {1.30, E::Move, Vec2(20, 150), true},
            {1.80, E::Up, Vec2(20, 150), true}};
}

struct Level {
    platform::ComponentRegistry registry;
    std::unique_ptr<platform::Scene> scene = std::make_unique<platform::Scene>();
    platform::Faults faults;
    bool loaded = false;

    Level() {
        platform::Prefs::ClearMemory();
        game::RegisterGame(registry);
        platform::SceneLoader loader(registry);
        platform::LoadOptions options;
        options.overrides.push_back({"", "MazeOptionsLoader", "_seedNumber", "5"});
        loaded = loader.LoadText(ShippedLevel(), "level.json", *scene, options, faults);
        scene->Service<StateRecorder>();  // records from the first frame on
    }
    StateRecorder& Recorder() { return scene->Service<StateRecorder>(); }
};

}  // namespace

TEST(FrameDriver, WindowedAndHeadlessRunsStepTheLevelAlikeFrameForFrame) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (DISPLAY unset); run under xvfb-run";

    Level headless;
    ASSERT_TRUE(headless.loaded) << headless.faults.Format();
    platform::FrameDriverOptions driver;
    driver.frames = kFrames;
    driver.script = Script();
    driver.screenWidth = kWidth;
    driver.screenHeight = kHeight;
    ASSERT_EQ(platform::RunHeadless(*headless.scene, driver, kDt), kFrames);

    Level windowed;
    ASSERT_TRUE(windowed.loaded) << windowed.faults.Format();
    platform::WindowedOptions window;
    window.width = kWidth;
    window.height = kHeight;
    window.fixedDt = kDt;
    window.frames = kFrames;
    window.script = Script();
    window.vsync = false;
    const int status = platform::RunWindowed(*windowed.scene, window);
    if (status == platform::kWindowedNoDisplay) GTEST_SKIP() << "no window could be opened";
    ASSERT_EQ(status, platform::kWindowedOk);

    const std::vector<FrameState>& a = headless.Recorder().frames;
    const std::vector<FrameState>& b = windowed.Recorder().frames;
    ASSERT_EQ(a.size(), static_cast<std::size_t>(kFrames));
    ASSERT_EQ(b.size(), a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i + 1);
        ASSERT_EQ(a[i].time, b[i].time);
        ASSERT_EQ(a[i].wentDown, b[i].wentDown);
        ASSERT_EQ(a[i].held, b[i].held);
        ASSERT_EQ(a[i].wentUp, b[i].wentUp);
        ASSERT_EQ(a[i].names, b[i].names);
        for (std::size_t k = 0; k < a[i].placements.size(); ++k) {
            ASSERT_EQ(a[i].placements[k], b[i].placements[k])
                << "object " << a[i].names[k / 8] << ", value " << k % 8;
        }
    }
    // Only the window draws, so only its dump tells what the last drawn frame held.
    json windowedDump = game::BuildLevelDump(windowed.registry, *windowed.scene);
    EXPECT_TRUE(windowedDump.contains("drawn"));
    windowedDump.erase("drawn");
    EXPECT_EQ(game::BuildLevelDump(headless.registry, *headless.scene), windowedDump);
    // The comparison is only worth something if the drags moved the player.
    EXPECT_TRUE(game::BuildLevelDump(headless.registry, *headless.scene)["player"]["position"] !=
                json::array({0.0, 0.0, 0.0}));
    EXPECT_NE(a[1].placements, a.back().placements);
}
