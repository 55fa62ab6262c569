#pragma once
// The desktop window with its GL 3.3 core context, and its event pump. One window per
// process. Input from the left mouse button or the first finger goes to a Pointer.
#include <functional>
#include <memory>
#include <string>

namespace platform {

class Pointer;

struct WindowOptions {
    int width = 540;   // portrait by default, like a phone
    int height = 960;
    std::string title = "Hollow Stacks";
    bool resizable = true;
    bool vsync = true;
    bool visible = true;
};

// What happened during one pump of the events.
struct WindowEvents {
    bool quit = false;
    bool focusLost = false;     // also: minimised, or the app went to the background
    bool focusGained = false;   // also: restored, or back in the foreground
    bool resized = false;
    bool back = false;          // Escape, or a phone's Back key, went down (not a key repeat)
    int count = 0;              // events handled, of any kind
};

class Window {
public:
    // Opens the window and makes its context current. Without a display (or without GL 3.3)
    // returns null and sets `error` to one line saying why.
    static std::unique_ptr<Window> Create(const WindowOptions& options, std::string& error);
    // Whether a window system answers, without opening a window (so a run can be refused
    // before it changes anything). On false `error` is one sentence naming what was tried.
    static bool DisplayAvailable(std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles every pending event: pointer input goes to `pointer` (may be null), every event
    // is also handed to `forward` (the raw SDL_Event, for a tuning panel) when set. Losing the
    // focus while the pointer is held releases it, as the release would not be seen.
    WindowEvents Pump(Pointer* pointer, const std::function<void(const void* event)>& forward = {});
    // Waits up to `milliseconds` for an event (used while unfocused, so an idle game sleeps).
    void WaitForEvent(int milliseconds);
    void SwapBuffers();

    // Size in screen pixels (the coordinates of pointer positions).
    int Width() const;
    int Height() const;
    // Size of the framebuffer in pixels (larger than Width/Height on high-density screens).
    int DrawableWidth() const;
    int DrawableHeight() const;
    bool Focused() const;
    // The refresh rate of the display the window is on, in frames per second; 0 when the
    // system does not say.
    int RefreshRate() const;
    // Called when the connection to the display breaks during the run (the X server went
    // away): the window system cannot go on, so the handler must end the process (it runs
    // inside the window system's call; after it returns the process exits with status 1).
    // One handler per process; null removes it.
    static void SetDisplayLostHandler(std::function<void()> handler);

    // The window system's handles (SDL_Window*, SDL_GLContext) for the tuning panel.
    void* NativeWindow() const;
    void* NativeContext() const;

private:
    Window();
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace platform
