#include "platform/render/Window.h"

#include <SDL.h>
#include "platform/render/GlApi.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/input/Pointer.h"
#include "platform/input/SdlPointerEvents.h"

namespace platform {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    PointerEventFeeder feeder;
    bool focused = true;
    bool minimised = false;
    bool background = false;
};

Window::Window() : _impl(std::make_unique<Impl>()) {}

Window::~Window() {
    if (_impl->context) SDL_GL_DeleteContext(_impl->context);
    if (_impl->window) SDL_DestroyWindow(_impl->window);
    // One window per process: closing it shuts the window system down completely, which also
    // releases its desktop-bus connection.
    SDL_Quit();
}

namespace {

// What was tried when no window system answered, as one sentence.
std::string NoDisplayReason() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool hasX = x && *x;
    const bool hasWayland = wayland && *wayland;
    if (!hasX && !hasWayland) return "DISPLAY and WAYLAND_DISPLAY are unset, so there is no window system to connect to";
    std::string tried;
    if (hasX) tried = std::string("the X display ") + x;
    if (hasWayland) tried += (tried.empty() ? "" : " and ") + std::string("the Wayland display ") + wayland;
    return "nothing answered on " + tried;
}

// Starts the window system's video part. The Wayland client library complains on stderr when
// XDG_RUNTIME_DIR is unset even where X is used or nothing runs at all; that line is dropped,
// anything else the libraries print is passed on.
bool InitVideo(std::string& error) {
#ifdef __EMSCRIPTEN__
    // The browser's page is the display: it is there whenever this code runs.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("the page's canvas cannot be used (") + SDL_GetError() + ")";
        return false;
    }
    return true;
#endif
    std::fflush(stderr);
    std::FILE* captured = std::tmpfile();
    int saved = captured ? ::dup(STDERR_FILENO) : -1;
    if (saved >= 0) ::dup2(::fileno(captured), STDERR_FILENO);
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    std::string sdlError = started ? "" : SDL_GetError();
    if (saved >= 0) {
        std::fflush(stderr);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
        std::rewind(captured);
        char line[512];
        while (std::fgets(line, sizeof line, captured)) {
            if (!std::strstr(line, "XDG_RUNTIME_DIR")) std::fputs(line, stderr);
        }
    }
    if (captured) std::fclose(captured);
    if (!started) {
        error = NoDisplayReason() + " (" + sdlError + ")";
        return false;
    }
    // Without a display the window system falls back to drawing off screen, where nobody
    // would see the game: that counts as no display unless asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !(requested && std::strcmp(requested, driver) == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = NoDisplayReason();
        return false;
    }
    return true;
}

std::function<void()>& DisplayLostHandler() {
    static std::function<void()> handler;
    return handler;
}

// The X library's handler of a broken connection. Its own prints a line and exits with status
// 1, which a caller cannot tell from other failures.
int OnDisplayConnectionBroken(void* /*display*/) {
    if (DisplayLostHandler()) DisplayLostHandler()();
    std::_Exit(1);
}

// The window system loads the X library itself; its handler is set through the loaded copy,
// so the game needs no X headers or link of its own. Other window systems are left as they
// are.
void CatchBrokenDisplayConnection() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11) return;
    using Handler = int (*)(void*);
    using SetHandler = Handler (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(x11, "XSetIOErrorHandler"))) {
        set(&OnDisplayConnectionBroken);
    }
    ::dlclose(x11);  // only drops the count taken here: the window system keeps it loaded
}

}  // namespace

void Window::SetDisplayLostHandler(std::function<void()> handler) {
    DisplayLostHandler() = std::move(handler);
}

bool Window::DisplayAvailable(std::string& error) {
    const bool available = InitVideo(error);
    // Shut down completely, desktop-bus connection included; Create starts it again.
    SDL_Quit();
    return available;
}

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string& error) {
    // A touch must reach the pointer once, as a finger, not again as a synthesised mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (!InitVideo(error)) return nullptr;
    std::unique_ptr<Window> w(new Window());
#ifdef __EMSCRIPTEN__
    // WebGL 2 is GLES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    w->_impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!w->_impl->window) {
        error = std::string("cannot create a window: ") + SDL_GetError();
        return nullptr;
    }
    w->_impl->context = SDL_GL_CreateContext(w->_impl->window);
    if (!w->_impl->context) {
        error = std::string("cannot create an OpenGL 3.3 context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->_impl->window, w->_impl->context);
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    CatchBrokenDisplayConnection();
    return w;
}

WindowEvents Window::Pump(Pointer* pointer, const std::function<void(const void*)>& forward) {
    WindowEvents result;
    SDL_Event e;
    const bool wasActive = _impl->focused && !_impl->minimised && !_impl->background;
    while (SDL_PollEvent(&e)) {
        ++result.count;
        if (forward) forward(&e);
        if (pointer) _impl->feeder.Feed(*pointer, &e, Width(), Height());
        switch (e.type) {
            case SDL_QUIT:
                result.quit = true;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                _impl->background = true;
                break;
            case SDL_APP_WILLENTERFOREGROUND:
            case SDL_APP_DIDENTERFOREGROUND:
                _impl->background = false;
                break;
            case SDL_KEYDOWN:
                if (!e.key.repeat &&
                    (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) {
                    result.back = true;
                }
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST: _impl->focused = false; break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: _impl->focused = true; break;
                    case SDL_WINDOWEVENT_MINIMIZED: _impl->minimised = true; break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED: _impl->minimised = false; break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED: result.resized = true; break;
                    case SDL_WINDOWEVENT_CLOSE: result.quit = true; break;
                    default: break;
                }
                break;
            default:
                break;
        }
    }
    const bool active = _impl->focused && !_impl->minimised && !_impl->background;
    if (wasActive && !active) {
        result.focusLost = true;
        // Also ends a press fed in this pump and not yet polled; a release without a press
        // is no edge, so feeding it while nothing is held changes nothing.
        if (pointer) pointer->FeedUp();
        _impl->feeder.ForgetFinger();
    } else if (!wasActive && active) {
        result.focusGained = true;
    }
    if (pointer) pointer->SetScreenSize(Width(), Height());
    return result;
}

void Window::WaitForEvent(int milliseconds) { SDL_WaitEventTimeout(nullptr, milliseconds); }

void Window::SwapBuffers() { SDL_GL_SwapWindow(_impl->window); }

int Window::Width() const {
    int w = 0;
    SDL_GetWindowSize(_impl->window, &w, nullptr);
    return w;
}

int Window::Height() const {
    int h = 0;
    SDL_GetWindowSize(_impl->window, nullptr, &h);
    return h;
}

int Window::DrawableWidth() const {
    int w = 0;
    SDL_GL_GetDrawableSize(_impl->window, &w, nullptr);
    return w;
}

int Window::DrawableHeight() const {
    int h = 0;
    SDL_GL_GetDrawableSize(_impl->window, nullptr, &h);
    return h;
}

bool Window::Focused() const { return _impl->focused && !_impl->minimised && !_impl->background; }
int Window::RefreshRate() const {
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(_impl->window, &mode) != 0) return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

void* Window::NativeWindow() const { return _impl->window; }
void* Window::NativeContext() const { return _impl->context; }

}  // namespace platform
