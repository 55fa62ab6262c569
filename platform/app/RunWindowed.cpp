#include "platform/app/RunWindowed.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/app/FrameDriver.h"
#include "platform/core/Scene.h"
#include "platform/input/BackKey.h"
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
        if (_screenshotFrame <= 0) _screenshotFrame = options.frames > 0 ? options.frames : 1;
        if (options.fps > 0) _timerPeriod = 1.0 / options.fps;
    }

    std::optional<float> BeginFrame(Scene& scene) override {
        for (;;) {
            const bool captured =
                _options.pointerCaptured && !_pointer.Held() && _options.pointerCaptured();
            WindowEvents events = _window.Pump(captured ? nullptr : &_pointer, _options.onEvent);
            if (captured) _pointer.SetScreenSize(_window.Width(), _window.Height());
            if (events.quit) return std::nullopt;
            if (events.back) scene.Service<BackKey>().FeedPress();
            if (!_window.Focused()) {
                if (_focused && _options.onFocusLost) _options.onFocusLost(scene);
                _focused = false;
                // No frame runs and game time stands still until the window is back.
                _window.WaitForEvent(kIdleWaitMilliseconds);
                continue;
            }
            _focused = true;
            if (!Pace(events)) continue;  // waited for input or the idle timer: look again
            const auto now = Clock::now();
            if (events.focusGained) _last = now;  // the time away is not game time
            float dt = _options.fixedDt;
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
        if (_options.onSceneDrawn) _options.onSceneDrawn(scene, _window);
        if (_options.onFrameDrawn) _options.onFrameDrawn(scene, _window);
        // Taken last, so it holds what the screen shows: the tuning panel too when it is open.
        if (!_options.screenshotPath.empty() && frame == _screenshotFrame) {
            std::string error;
            if (!SaveScreenshot(_options.screenshotPath, &error)) {
                std::fprintf(stderr, "hollow-stacks: %s\n", error.c_str());
                _status = kWindowedScreenshotFailed;
            }
        }
        _window.SwapBuffers();
        ProbeVsync();
    }

    int Status() const { return _status; }

private:
    using Clock = std::chrono::steady_clock;
    using Seconds = std::chrono::duration<double>;

    // Holds the frame back until it is due. Returns false when it waited for an event instead
    // (the caller pumps the events and asks again), true when the frame may run now.
    bool Pace(const WindowEvents& events) {
        const bool realTime = _options.fixedDt <= 0.0f;
        const auto now = Clock::now();
        if (!realTime) {
            if (_timerPeriod > 0.0) WaitForTimer(now);
            return true;
        }
        const bool idle = _options.idle && _options.idle();
        if (!idle || events.count > 0) _activeAt = now;
        if (idle && Seconds(now - _activeAt).count() >= kIdleSettleSeconds) {
            const auto due = _lastFrame + std::chrono::duration_cast<Clock::duration>(
                                              Seconds(1.0 / kIdleFps));
            if (now < due) {
                const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due - now);
                _window.WaitForEvent(static_cast<int>(wait.count()) + 1);
                return false;
            }
            _lastFrame = now;
            _nextFrame = now;
            return true;
        }
        if (_timerPeriod > 0.0) WaitForTimer(now);
        _lastFrame = Clock::now();
        return true;
    }

    // Sleeps until the timer's next frame; a frame that came late starts the timer over, so
    // late frames are not made up for by a burst.
    void WaitForTimer(Clock::time_point now) {
        const auto period = std::chrono::duration_cast<Clock::duration>(Seconds(_timerPeriod));
        if (now < _nextFrame) {
            std::this_thread::sleep_until(_nextFrame);
            _nextFrame += period;
        } else {
            _nextFrame = now + period;
        }
    }

    // Over the first frames on the wall clock, times the buffer swaps: a driver that ignores
    // vsync swaps much faster than the display refreshes, and the timer takes over.
    void ProbeVsync() {
        if (_probeDone || _options.fixedDt > 0.0f || _timerPeriod > 0.0) return;
        const auto now = Clock::now();
        if (_probeFrames++ == 0) {
            _probeStart = now;
            return;
        }
        if (_probeFrames < kProbeFrames) return;
        _probeDone = true;
        const int refresh = _window.RefreshRate() > 0 ? _window.RefreshRate() : kFallbackFps;
        const double interval = Seconds(now - _probeStart).count() / (_probeFrames - 1);
        if (interval < 0.75 / refresh) _timerPeriod = 1.0 / kFallbackFps;
    }

    static constexpr int kProbeFrames = 30;

    const WindowedOptions& _options;
    Window& _window;
    Pointer& _pointer;
    Renderer& _renderer;
    int _screenshotFrame = 1;
    bool _focused = true;
    Clock::time_point _last = Clock::now();
    int _status = kWindowedOk;
    double _timerPeriod = 0.0;  // seconds between frames when a timer paces them; 0: none
    Clock::time_point _nextFrame = Clock::now();
    Clock::time_point _lastFrame = Clock::now();
    Clock::time_point _activeAt = Clock::now();  // last time the screen was not idle, or input came
    int _probeFrames = 0;
    bool _probeDone = false;
    Clock::time_point _probeStart;
};

}  // namespace

int RunWindowed(Scene& scene, const WindowedOptions& options) {
    WindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.title = options.title;
    windowOptions.vsync = options.vsync && options.fixedDt <= 0.0f && options.fps <= 0;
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
    WindowHost host(options, *window, pointer, renderer);
    RunFrames(scene, driver, host);

    if (options.onWindowClosing) options.onWindowClosing(scene, *window);
    renderer.DetachContext();
    return host.Status();
}

}  // namespace platform
