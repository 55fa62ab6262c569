// The web build's RunWindowed: the browser calls one frame per display refresh
// (requestAnimationFrame through emscripten_set_main_loop), so the display paces the game. The
// call never returns, and the callers' stack frames are not kept for the frames: `options`
// and everything its callbacks capture must live in static or heap storage. A page
// that is hidden (tab switched, phone locked) gets no frames from the browser; the moment it is
// hidden the scene hears it as a focus loss, and on its return the frame timer restarts, so the
// time away is not game time.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "platform/core/Scene.h"
#include "platform/input/Pointer.h"
#include "platform/render/Renderer.h"
#include "platform/app/RunWindowed.h"
#include "platform/app/WebLoop.h"
#include "platform/render/Window.h"

namespace platform {
namespace {

// A frame longer than this (a stalled tab) counts as this long, so the game does not leap ahead.
constexpr float kMaxFrameSeconds = 0.25f;

struct WebRun {
    using Clock = std::chrono::steady_clock;

    Scene* scene = nullptr;
    const WindowedOptions* options = nullptr;
    std::unique_ptr<Window> window;
    Pointer* pointer = nullptr;
    Renderer* renderer = nullptr;
    std::function<void(Scene&)> beforeFrame;
    int frames = 0;
    bool hidden = false;
    bool finished = false;
    Clock::time_point last = Clock::now();
};

WebRun& Run() {
    static WebRun run;
    return run;
}

void Finish(WebRun& run) {
    if (run.finished) return;
    run.finished = true;
    emscripten_cancel_main_loop();
    if (run.options->onWindowClosing) run.options->onWindowClosing(*run.scene, *run.window);
    run.renderer->DetachContext();
    std::printf("hollow-stacks: the run ended after %d frames\n", run.frames);
}

// One frame, as RunFrames steps them on the desktop: events, the frame, the caller's drawing.
void Tick(void*) {
    WebRun& run = Run();
    Scene& scene = *run.scene;
    const WindowedOptions& options = *run.options;
    if (run.finished) return;
    if (scene.QuitRequested() || (options.frames > 0 && run.frames >= options.frames)) {
        Finish(run);
        return;
    }
    if (run.beforeFrame) run.beforeFrame(scene);
    WindowEvents events = run.window->Pump(run.pointer, options.onEvent);
    if (events.quit) {
        Finish(run);
        return;
    }
    const auto now = WebRun::Clock::now();
    float dt = options.fixedDt;
    if (dt <= 0.0f) {
        dt = std::min(std::chrono::duration<float>(now - run.last).count(), kMaxFrameSeconds);
    }
    run.last = now;
    run.renderer->SetViewport(run.window->DrawableWidth(), run.window->DrawableHeight());
    scene.Frame(dt);
    ++run.frames;
    if (options.onSceneDrawn) options.onSceneDrawn(scene, *run.window);
    if (options.onFrameDrawn) options.onFrameDrawn(scene, *run.window);
    run.window->SwapBuffers();
}

EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    WebRun& run = Run();
    if (run.finished) return EM_FALSE;
    if (event->hidden && !run.hidden) {
        // The release of a held finger would not be seen while hidden.
        run.pointer->FeedUp();
        if (run.options->onFocusLost) run.options->onFocusLost(*run.scene);
    }
    if (!event->hidden && run.hidden) run.last = WebRun::Clock::now();
    run.hidden = event->hidden;
    return EM_FALSE;
}

}  // namespace

Scene* RunningScene() { return Run().scene; }

void SetBeforeWebFrame(std::function<void(Scene&)> hook) { Run().beforeFrame = std::move(hook); }

int RunWindowed(Scene& scene, const WindowedOptions& options) {
    WindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.title = options.title;
    windowOptions.vsync = true;  // the browser paces the frames either way
    std::string error;
    WebRun& run = Run();
    run.window = Window::Create(windowOptions, error);
    if (!run.window) {
        std::fprintf(stderr, "hollow-stacks: %s\n", error.c_str());
        return kWindowedNoDisplay;
    }
    run.scene = &scene;
    run.options = &options;
    run.pointer = &scene.Service<Pointer>();
    run.renderer = &scene.Service<Renderer>();
    run.renderer->AttachContext();
    if (options.onWindowOpened) options.onWindowOpened(scene, *run.window);
    run.pointer->SetScreenSize(run.window->Width(), run.window->Height());
    if (!options.script.empty()) {
        run.pointer->SetScript(std::make_shared<PointerScriptPlayer>(options.script));
    }
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibilityChange);
    run.last = WebRun::Clock::now();
    emscripten_set_main_loop_arg(Tick, nullptr, 0, 1);
    return kWindowedOk;
}

}  // namespace platform
