#include "platform/render/RunWindowed.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/core/Scene.h"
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

}  // namespace

int RunWindowed(Scene& scene, const WindowedOptions& options) {
    WindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.title = options.title;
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
    pointer.SetScreenSize(window->Width(), window->Height());
    if (!options.script.empty()) pointer.SetScript(std::make_shared<PointerScriptPlayer>(options.script));
    Renderer& renderer = scene.Service<Renderer>();
    renderer.AttachContext();
    if (options.onWindowOpened) options.onWindowOpened(scene, *window);

    int screenshotFrame = options.screenshotFrame;
    if (screenshotFrame <= 0) screenshotFrame = options.frames > 0 ? options.frames : 1;

    using ClockType = std::chrono::steady_clock;
    auto last = ClockType::now();
    int frame = 0;
    int status = kWindowedOk;
    while (!scene.QuitRequested() && (options.frames <= 0 || frame < options.frames)) {
        const bool captured =
            options.pointerCaptured && !pointer.Held() && options.pointerCaptured();
        WindowEvents events = window->Pump(captured ? nullptr : &pointer, options.onEvent);
        if (captured) pointer.SetScreenSize(window->Width(), window->Height());
        if (events.quit) break;
        if (!window->Focused()) {
            window->WaitForEvent(kIdleWaitMilliseconds);
            continue;
        }
        auto now = ClockType::now();
        if (events.focusGained) last = now;  // the time away is not game time
        float dt = options.fixedDt;
        if (dt <= 0.0f) {
            dt = std::min(std::chrono::duration<float>(now - last).count(), kMaxFrameSeconds);
        }
        last = now;

        renderer.SetViewport(window->DrawableWidth(), window->DrawableHeight());
        scene.Frame(dt);
        ++frame;
        if (!options.screenshotPath.empty() && frame == screenshotFrame) {
            if (!SaveScreenshot(options.screenshotPath, &error)) {
                std::fprintf(stderr, "hollow-stacks: %s\n", error.c_str());
                status = kWindowedScreenshotFailed;
            }
        }
        if (options.onFrameDrawn) options.onFrameDrawn(scene, *window);
        window->SwapBuffers();
    }

    if (options.onWindowClosing) options.onWindowClosing(scene, *window);
    renderer.DetachContext();
    pointer.SetScript(nullptr);
    return status;
}

}  // namespace platform
