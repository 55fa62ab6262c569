// The panel in a real window; these tests need a display (the build runs them under xvfb-run
// when it can) and are skipped without one.
#include "platform/tuning/TuningPanel.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <stb_image.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/Scene.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/input/Pointer.h"
#include "platform/render/Camera.h"
#include "platform/app/RunWindowed.h"
#include "platform/render/Window.h"

namespace test_tuning_gl {
namespace {

using platform::Range;
using platform::Scene;
using platform::Window;
using platform::WindowedOptions;

// One field under one heading is enough to give the panel a component with a single group to list.
class SpeedOptions : public platform::Component {
public:
    void DeclareFields(platform::FieldVisitor& v) override {
        v("_speed", speed, Range{0.1, 2}, platform::Heading{"Movement"});
    }
    float speed = 1.0f;
};

// Counts the presses and releases the game's pointer reports.
class PressProbe : public platform::Component {
public:
    // The counts add up over the whole run, so a press reported in two frames shows up as 2.
    void OnFrame() override {
        auto& pointer = GetScene().Service<platform::Pointer>();
        downs += pointer.WentDown();
        ups += pointer.WentUp();
    }
    int downs = 0;
    int ups = 0;
};

// Only queues the event; it takes effect when the window loop next pumps SDL's queue, so a key
// pushed after one frame can first show in the next. Both the key code and the scancode are filled
// in, as SDL does for a real key.
void PushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
}

// The position is in window points from the top left. A click takes two calls, one for the press
// and one for the release.
void PushButton(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

// The colour drawn at a window point (origin top left), as 0-255 channels.
std::array<int, 3> PixelAt(Window& window, int x, int y) {
    unsigned char rgba[4] = {};
    // Window points and drawable pixels differ on high-density displays, and GL counts rows from
    // the bottom. In a 240 x 320 window with a 480 x 640 drawable, (40, 60) reads pixel (80, 519).
    // Multiplying before dividing matters, since 40 / 240 in whole numbers is 0.
    const int gx = x * window.DrawableWidth() / window.Width();
    const int gy = window.DrawableHeight() - 1 - y * window.DrawableHeight() / window.Height();
    // Reads what the current framebuffer holds at this moment, so call it from the frame callback,
    // after the drawing it is meant to see.
    glReadPixels(gx, gy, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
}

WindowedOptions SmallWindow(int frames) {
    WindowedOptions options;
    options.width = 240;
    options.height = 320;
    options.fixedDt = 1.0f / 60.0f;
    // The frame limit is what ends RunWindowed, as no test here closes the window.
    options.frames = frames;
    options.vsync = false;
    return options;
}

TEST(TuningPanelWindow, F1ShowsThePanelOverTheGameWithTheSceneComponents) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (DISPLAY unset); run under xvfb-run";
    platform::ComponentRegistry registry;
    registry.Register<SpeedOptions>("SpeedOptions");
    Scene scene;
    // A plain blue clear makes the game's picture exactly (0, 0, 255), so another colour at the
    // sampled point must come from the panel.
    scene.CreateObject("camera").AddComponent<platform::Camera>().clearColour =
        platform::Vec4(0, 0, 1, 1);
    scene.CreateObject("settings").AddComponent<SpeedOptions>();

    platform::TuningPanelOptions panelOptions;
    panelOptions.componentTypes = {"SpeedOptions"};
    // Does nothing, because the test never asks for a reload.
    panelOptions.reloadWithOverrides = [](Scene&, std::vector<platform::FieldOverride>) {};
    platform::TuningPanel panel(panelOptions);

    WindowedOptions options = SmallWindow(3);
    int frame = 0;
    options.onFrameDrawn = [&](Scene&, Window&) {
        // Pushed once frame 1 is drawn, so that frame is the sample without the panel and later
        // ones show it.
        if (++frame == 1) PushKey(SDLK_F1);
    };
    // Must follow the assignment of `onFrameDrawn`, since Attach builds on the callback already in
    // the options; the counter inside it still has to run.
    panel.Attach(options);
    std::array<int, 3> hidden{}, shown{};
    auto drawWithPanel = std::move(options.onFrameDrawn);
    options.onFrameDrawn = [&](Scene& s, Window& window) {
        // Runs first for two reasons: it advances `frame`, which picks the array to fill, and it
        // draws the panel that the pixel read must see.
        drawWithPanel(s, window);
        (frame == 1 ? hidden : shown) = PixelAt(window, 40, 60);
    };

    const int status = platform::RunWindowed(scene, options);
    // A set DISPLAY does not prove that a window can be opened, so this second check skips as
    // well.
    if (status == platform::kWindowedNoDisplay) GTEST_SKIP() << "no window could be opened";
    EXPECT_EQ(status, platform::kWindowedOk);
    EXPECT_TRUE(panel.Visible());
    EXPECT_EQ(hidden, (std::array<int, 3>{0, 0, 255}));  // only the game before F1
    EXPECT_NE(shown, hidden);                            // the panel covers it after
    // Fatal, because the next line indexes the first component.
    ASSERT_EQ(panel.Model().Components().size(), 1u);
    EXPECT_EQ(panel.Model().Components()[0].groups[0].heading, "Movement");
}

TEST(TuningPanelWindow, AScreenshotTakenWhileThePanelIsOpenShowsIt) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (DISPLAY unset); run under xvfb-run";
    Scene scene;
    scene.CreateObject("camera").AddComponent<platform::Camera>().clearColour =
        platform::Vec4(0, 0, 1, 1);
    scene.CreateObject("settings").AddComponent<SpeedOptions>();
    platform::TuningPanelOptions panelOptions;
    panelOptions.componentTypes = {"SpeedOptions"};
    panelOptions.reloadWithOverrides = [](Scene&, std::vector<platform::FieldOverride>) {};
    platform::TuningPanel panel(panelOptions);

    const std::string shot = (std::filesystem::temp_directory_path() /
                              ("hs-panel-shot-" + std::to_string(::getpid()) + ".png"))
                                 .string();
    WindowedOptions options = SmallWindow(3);
    options.screenshotPath = shot;
    // F1 is queued after frame 1, so frame 2 is the earliest with the panel; the picture is taken
    // one frame later, on the last of the three.
    options.screenshotFrame = 3;
    int frame = 0;
    options.onFrameDrawn = [&](Scene&, Window&) {
        if (++frame == 1) PushKey(SDLK_F1);
    };
    panel.Attach(options);
    const int status = platform::RunWindowed(scene, options);
    if (status == platform::kWindowedNoDisplay) GTEST_SKIP() << "no window could be opened";
    ASSERT_EQ(status, platform::kWindowedOk);
    ASSERT_TRUE(panel.Visible());

    int width = 0, height = 0, channels = 0;
    // The final 3 asks for RGB whatever the file stores, which fixes the pixel size used in the
    // offset below.
    unsigned char* pixels = stbi_load(shot.c_str(), &width, &height, &channels, 3);
    // Removed before the assertions, so a failed load leaves no file behind.
    std::filesystem::remove(shot);
    ASSERT_NE(pixels, nullptr);
    // Where the panel stands on screen, the picture shows the panel, not the game behind it.
    const unsigned char* at = pixels + (static_cast<std::size_t>(60) * width + 40) * 3;
    // Image rows run from the top, so no flip is needed as in PixelAt. At a width of 240 the
    // offset is (60 * 240 + 40) * 3 = 43320 bytes. The channels are copied out before the pixels
    // are freed.
    const std::array<int, 3> seen{at[0], at[1], at[2]};
    stbi_image_free(pixels);
    EXPECT_NE(seen, (std::array<int, 3>{0, 0, 255}));
}

TEST(TuningPanelWindow, PointerInputWaitsWhileThePanelHasTheMouseButAHeldPressEnds) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (DISPLAY unset); run under xvfb-run";
    Scene scene;
    auto& probe = scene.CreateObject("probe").AddComponent<PressProbe>();

    // Events pushed after frame N are pumped before frame N + 1, with `captured` as set here.
    bool captured = false;
    // Three steps of input plus a fourth frame in which the last release is seen.
    WindowedOptions options = SmallWindow(4);
    int frame = 0;
    options.pointerCaptured = [&] { return captured; };
    options.onFrameDrawn = [&](Scene&, Window&) {
        switch (++frame) {
            case 1:  // a click on the panel: the game sees nothing
                // Both events of the click are pumped while this is true, so neither may reach the
                // game.
                captured = true;
                PushButton(true, 20, 20);
                PushButton(false, 20, 20);
                break;
            case 2:  // a press in the game
                captured = false;
                // The press the game should count; capture is off when it is pumped.
                PushButton(true, 200, 300);
                break;
            case 3:  // released while over the panel: the game's press still ends
                captured = true;
                PushButton(false, 20, 20);
                break;
            default:
                break;
        }
    };

    const int status = platform::RunWindowed(scene, options);
    if (status == platform::kWindowedNoDisplay) GTEST_SKIP() << "no window could be opened";
    // Letting the panel's click through would make both counts 2, and holding back the last
    // release would leave `ups` at 0 with the game's press stuck down.
    EXPECT_EQ(probe.downs, 1);
    EXPECT_EQ(probe.ups, 1);
}

}  // namespace
}  // namespace test_tuning_gl
