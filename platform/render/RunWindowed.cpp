/*
 * Opens a window, attaches the scene's Renderer to its GL context and runs the driver's frames in
 * it, returning a status code. RunFrames works through a WindowHost: BeginFrame pumps events and
 * yields the frame's time step, or no value on quit, and EndFrame takes the screenshot, runs the
 * drawing hooks and swaps buffers. The context is attached before the opening hook and detached
 * after the closing one, while the window still exists.
 */
#include "platform/render/RunWindowed.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/app/FrameDriver.h"
#include "platform/core/Scene.h"
#include "platform/core/TimeScale.h"
#include "platform/input/Pointer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"

namespace platform {
namespace {

// A frame longer than this (a debugger stop, a stalled machine) counts as this long, so the
// game does not leap ahead.
constexpr float kMaxFrameSeconds = 0.25f;
// How long an unfocused window sleeps between looks at its events.
constexpr int kIdleWaitMilliseconds = 100;

// What the window adds around the driver's frames: its events and clock before a frame, the
// screenshot, the caller's drawing and the buffer swap after it.
class WindowHost : public FrameHost {
public:
    WindowHost(const WindowedOptions& options, Window& window, Pointer& pointer,
               Renderer& renderer)
        : _options(options), _window(window), _pointer(pointer), _renderer(renderer) {
        _screenshotFrame = options.screenshotFrame;
        // With frames = 120 and no screenshot frame given this picks 120; with neither given, 1.
        if (_screenshotFrame <= 0) _screenshotFrame = options.frames > 0 ? options.frames : 1;
    }

    std::optional<float> BeginFrame(Scene& scene) override {
        for (;;) {
            // The capture hook is not asked while the pointer is held, so a press begun in the
            // scene keeps receiving its events through to the release.
            const bool captured =
                _options.pointerCaptured && !_pointer.Held() && _options.pointerCaptured();
            WindowEvents events = _window.Pump(captured ? nullptr : &_pointer, _options.onEvent);
            if (captured) _pointer.SetScreenSize(_window.Width(), _window.Height());
            if (events.quit) return std::nullopt;
            if (!_window.Focused()) {
                // _focused still holds the previous pass's state here, so the hook runs once per
                // loss and not on each idle wake.
                if (_focused && _options.onFocusLost) _options.onFocusLost(scene);
                _focused = false;
                // No frame runs and game time stands still until the window is back.
                _window.WaitForEvent(kIdleWaitMilliseconds);
                continue;
            }
            _focused = true;
            const auto now = Clock::now();
            if (events.focusGained) _last = now;  // the time away is not game time
            float dt = _options.fixedDt;
            // A positive fixedDt skips both the cap and the time scale. Otherwise a 0.4 s stall
            // counts as 0.25 s, and a scale of 0.5 makes that 0.125 s; scales above 1 count as 1.
            if (dt <= 0.0f) {
                dt = std::min(std::chrono::duration<float>(now - _last).count(), kMaxFrameSeconds);
                if (const auto* scale = scene.FindService<TimeScale>()) {
                    dt *= std::clamp(scale->scale, TimeScale::kMinScale, 1.0f);
                }
            }
            _last = now;
            _renderer.SetViewport(_window.DrawableWidth(), _window.DrawableHeight());
            return dt;
        }
    }

    void EndFrame(Scene& scene, int frame) override {
        // Drawing done in this hook appears in the screenshot; drawing in onFrameDrawn does not.
        // Both come before the swap, after which the back buffer's contents are undefined.
        if (_options.onSceneDrawn) _options.onSceneDrawn(scene, _window);
        if (!_options.screenshotPath.empty() && frame == _screenshotFrame) {
            std::string error;
            if (!SaveScreenshot(_options.screenshotPath, &error)) {
                std::fprintf(stderr, "hollow-stacks: %s\n", error.c_str());
                // A failed screenshot does not stop the run; the code is returned once the frames
                // end.
                _status = kWindowedScreenshotFailed;
            }
        }
        if (_options.onFrameDrawn) _options.onFrameDrawn(scene, _window);
        _window.SwapBuffers();
    }

    int Status() const { return _status; }

private:
    using Clock = std::chrono::steady_clock;

    // Held by reference, so the options must outlive the host.
    const WindowedOptions& _options;
    Window& _window;
    Pointer& _pointer;
    Renderer& _renderer;
    int _screenshotFrame = 1;
    bool _focused = true;
    Clock::time_point _last = Clock::now();
    int _status = kWindowedOk;
};

}  // namespace

int RunWindowed(Scene& scene, const WindowedOptions& options) {
    WindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.title = options.title;
    // Fixed steps do not depend on real time, so such runs do not wait for the display.
    windowOptions.vsync = options.vsync && options.fixedDt <= 0.0f;
    std::string error;
    std::unique_ptr<Window> window = Window::Create(windowOptions, error);
    if (!window) {
        std::fprintf(stderr,
                     "hollow-stacks: no display to open a window on (%s); run with --headless to "
                     "play without a window\n",
                     error.c_str());
        return kWindowedNoDisplay;
    }

    Pointer& pointer = scene.Service<Pointer>();
    Renderer& renderer = scene.Service<Renderer>();
    renderer.AttachContext();
    if (options.onWindowOpened) options.onWindowOpened(scene, *window);

    FrameDriverOptions driver;
    if (options.frames > 0) driver.frames = options.frames;
    driver.script = options.script;
    driver.screenWidth = window->Width();
    driver.screenHeight = window->Height();
    // Made after the opening hook because its clock starts at construction; time spent in that
    // hook stays out of the first step.
    WindowHost host(options, *window, pointer, renderer);
    RunFrames(scene, driver, host);

    if (options.onWindowClosing) options.onWindowClosing(scene, *window);
    renderer.DetachContext();
    return host.Status();
}

}  // namespace platform
