// The SDL2 and SDL2_mixer functions the desktop game calls, defined here and forwarded to the
// libraries, which are loaded the first time one of their functions is called. Linked into the
// desktop game executable only (HS_SDL_ON_DEMAND), so it lists neither library as needed: a
// headless run never opens a window or plays a sound, and it no longer pays the loader for the
// dozens of window-system and codec libraries behind them.
//
// A library that cannot be loaded behaves as SDL does when its device is missing: the call
// reports failure, SDL_GetError says which library could not be loaded and why, and every
// other call does nothing (no window, no event, no sound). The window then refuses the run as
// having no display, and the sound plays on silently, with the same messages as before.
//
// Every function the game, its debug UI and its sound use must be listed here: a missing one
// makes the link pull the library back in, which the build's check of the executable refuses.

#include <SDL.h>
#if HS_HAVE_MIXER
#include <SDL_mixer.h>
#endif

#include <dlfcn.h>

#include <cstdlib>
#include <string>

namespace {

// One library: its handle, loaded once on first use, or why it could not be loaded.
struct Library {
    void* handle = nullptr;
    std::string error;
};

Library Open(const char* name) {
    Library library;
    library.handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!library.handle) {
        const char* why = ::dlerror();
        library.error = std::string("cannot load ") + name + ": " + (why ? why : "unknown error");
    }
    return library;
}

const Library& Sdl() {
    static const Library library = Open(HS_SDL2_LIBRARY);
    return library;
}

// The function `name` of `library`, or null when the library or the function is missing.
void* Symbol(const Library& library, const char* name) {
    return library.handle ? ::dlsym(library.handle, name) : nullptr;
}

#if HS_HAVE_MIXER
// The mixer runs on SDL: it is loaded only once SDL is.
const Library& Mixer() {
    static const Library library = [] {
        if (!Sdl().handle) return Library{nullptr, Sdl().error};
        return Open(HS_SDL2_MIXER_LIBRARY);
    }();
    return library;
}

// Opening the sound without the mixer fails with the reason in SDL's error.
int MixerMissing() {
    using SetError = int (*)(const char*, ...);
    if (auto set = reinterpret_cast<SetError>(Symbol(Sdl(), "SDL_SetError")))
        set("%s", Mixer().error.c_str());
    return -1;
}
#endif

}  // namespace

// The forwarding: `fn` is looked up once, on the first call; without it the call returns
// `missing` (nothing for a function that returns nothing).
#define HS_FORWARD(library, name, missing, ...)                                              \
    static const auto fn = reinterpret_cast<decltype(&name)>(Symbol(library(), #name));     \
    if (!fn) return missing;                                                                 \
    return fn(__VA_ARGS__)

extern "C" {

// Lifetime, errors and the environment.
int SDLCALL SDL_InitSubSystem(Uint32 flags) { HS_FORWARD(Sdl, SDL_InitSubSystem, -1, flags); }
void SDLCALL SDL_QuitSubSystem(Uint32 flags) { HS_FORWARD(Sdl, SDL_QuitSubSystem, , flags); }
void SDLCALL SDL_Quit(void) { HS_FORWARD(Sdl, SDL_Quit, ); }
const char* SDLCALL SDL_GetError(void) {
    if (!Sdl().handle) return Sdl().error.c_str();
    HS_FORWARD(Sdl, SDL_GetError, "");
}
SDL_bool SDLCALL SDL_SetHint(const char* name, const char* value) {
    HS_FORWARD(Sdl, SDL_SetHint, SDL_FALSE, name, value);
}
char* SDLCALL SDL_getenv(const char* name) { HS_FORWARD(Sdl, SDL_getenv, std::getenv(name), name); }
void SDLCALL SDL_free(void* mem) { HS_FORWARD(Sdl, SDL_free, , mem); }
Uint64 SDLCALL SDL_GetPerformanceCounter(void) { HS_FORWARD(Sdl, SDL_GetPerformanceCounter, 0); }
// 1 without the library, so nothing divides by zero.
Uint64 SDLCALL SDL_GetPerformanceFrequency(void) { HS_FORWARD(Sdl, SDL_GetPerformanceFrequency, 1); }
SDL_RWops* SDLCALL SDL_RWFromConstMem(const void* mem, int size) {
    HS_FORWARD(Sdl, SDL_RWFromConstMem, nullptr, mem, size);
}

// Windows and the GL context.
SDL_Window* SDLCALL SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    HS_FORWARD(Sdl, SDL_CreateWindow, nullptr, title, x, y, w, h, flags);
}
void SDLCALL SDL_DestroyWindow(SDL_Window* window) { HS_FORWARD(Sdl, SDL_DestroyWindow, , window); }
const char* SDLCALL SDL_GetCurrentVideoDriver(void) { HS_FORWARD(Sdl, SDL_GetCurrentVideoDriver, nullptr); }
Uint32 SDLCALL SDL_GetWindowFlags(SDL_Window* window) { HS_FORWARD(Sdl, SDL_GetWindowFlags, 0, window); }
void SDLCALL SDL_GetWindowPosition(SDL_Window* window, int* x, int* y) {
    HS_FORWARD(Sdl, SDL_GetWindowPosition, , window, x, y);
}
void SDLCALL SDL_GetWindowSize(SDL_Window* window, int* w, int* h) {
    HS_FORWARD(Sdl, SDL_GetWindowSize, , window, w, h);
}
int SDLCALL SDL_GetWindowDisplayMode(SDL_Window* window, SDL_DisplayMode* mode) {
    HS_FORWARD(Sdl, SDL_GetWindowDisplayMode, -1, window, mode);
}
int SDLCALL SDL_GL_SetAttribute(SDL_GLattr attr, int value) {
    HS_FORWARD(Sdl, SDL_GL_SetAttribute, -1, attr, value);
}
SDL_GLContext SDLCALL SDL_GL_CreateContext(SDL_Window* window) {
    HS_FORWARD(Sdl, SDL_GL_CreateContext, nullptr, window);
}
void SDLCALL SDL_GL_DeleteContext(SDL_GLContext context) { HS_FORWARD(Sdl, SDL_GL_DeleteContext, , context); }
SDL_GLContext SDLCALL SDL_GL_GetCurrentContext(void) { HS_FORWARD(Sdl, SDL_GL_GetCurrentContext, nullptr); }
int SDLCALL SDL_GL_MakeCurrent(SDL_Window* window, SDL_GLContext context) {
    HS_FORWARD(Sdl, SDL_GL_MakeCurrent, -1, window, context);
}
int SDLCALL SDL_GL_SetSwapInterval(int interval) { HS_FORWARD(Sdl, SDL_GL_SetSwapInterval, -1, interval); }
void SDLCALL SDL_GL_SwapWindow(SDL_Window* window) { HS_FORWARD(Sdl, SDL_GL_SwapWindow, , window); }
void SDLCALL SDL_GL_GetDrawableSize(SDL_Window* window, int* w, int* h) {
    HS_FORWARD(Sdl, SDL_GL_GetDrawableSize, , window, w, h);
}

// Events, the mouse, the keyboard, the cursor and the clipboard.
int SDLCALL SDL_PollEvent(SDL_Event* event) { HS_FORWARD(Sdl, SDL_PollEvent, 0, event); }
int SDLCALL SDL_WaitEventTimeout(SDL_Event* event, int timeout) {
    HS_FORWARD(Sdl, SDL_WaitEventTimeout, 0, event, timeout);
}
int SDLCALL SDL_CaptureMouse(SDL_bool enabled) { HS_FORWARD(Sdl, SDL_CaptureMouse, -1, enabled); }
Uint32 SDLCALL SDL_GetMouseState(int* x, int* y) { HS_FORWARD(Sdl, SDL_GetMouseState, 0, x, y); }
Uint32 SDLCALL SDL_GetGlobalMouseState(int* x, int* y) {
    HS_FORWARD(Sdl, SDL_GetGlobalMouseState, 0, x, y);
}
SDL_Window* SDLCALL SDL_GetMouseFocus(void) { HS_FORWARD(Sdl, SDL_GetMouseFocus, nullptr); }
SDL_Window* SDLCALL SDL_GetKeyboardFocus(void) { HS_FORWARD(Sdl, SDL_GetKeyboardFocus, nullptr); }
SDL_Keymod SDLCALL SDL_GetModState(void) { HS_FORWARD(Sdl, SDL_GetModState, KMOD_NONE); }
void SDLCALL SDL_WarpMouseInWindow(SDL_Window* window, int x, int y) {
    HS_FORWARD(Sdl, SDL_WarpMouseInWindow, , window, x, y);
}
SDL_Cursor* SDLCALL SDL_CreateSystemCursor(SDL_SystemCursor id) {
    HS_FORWARD(Sdl, SDL_CreateSystemCursor, nullptr, id);
}
void SDLCALL SDL_FreeCursor(SDL_Cursor* cursor) { HS_FORWARD(Sdl, SDL_FreeCursor, , cursor); }
void SDLCALL SDL_SetCursor(SDL_Cursor* cursor) { HS_FORWARD(Sdl, SDL_SetCursor, , cursor); }
int SDLCALL SDL_ShowCursor(int toggle) { HS_FORWARD(Sdl, SDL_ShowCursor, -1, toggle); }
char* SDLCALL SDL_GetClipboardText(void) { HS_FORWARD(Sdl, SDL_GetClipboardText, nullptr); }
int SDLCALL SDL_SetClipboardText(const char* text) { HS_FORWARD(Sdl, SDL_SetClipboardText, -1, text); }

// Game controllers (vibration, and the debug UI's gamepad navigation).
int SDLCALL SDL_NumJoysticks(void) { HS_FORWARD(Sdl, SDL_NumJoysticks, 0); }
SDL_bool SDLCALL SDL_IsGameController(int index) { HS_FORWARD(Sdl, SDL_IsGameController, SDL_FALSE, index); }
SDL_GameController* SDLCALL SDL_GameControllerOpen(int index) {
    HS_FORWARD(Sdl, SDL_GameControllerOpen, nullptr, index);
}
void SDLCALL SDL_GameControllerClose(SDL_GameController* pad) { HS_FORWARD(Sdl, SDL_GameControllerClose, , pad); }
SDL_bool SDLCALL SDL_GameControllerHasRumble(SDL_GameController* pad) {
    HS_FORWARD(Sdl, SDL_GameControllerHasRumble, SDL_FALSE, pad);
}
int SDLCALL SDL_GameControllerRumble(SDL_GameController* pad, Uint16 low, Uint16 high, Uint32 ms) {
    HS_FORWARD(Sdl, SDL_GameControllerRumble, -1, pad, low, high, ms);
}
Sint16 SDLCALL SDL_GameControllerGetAxis(SDL_GameController* pad, SDL_GameControllerAxis axis) {
    HS_FORWARD(Sdl, SDL_GameControllerGetAxis, 0, pad, axis);
}
Uint8 SDLCALL SDL_GameControllerGetButton(SDL_GameController* pad, SDL_GameControllerButton button) {
    HS_FORWARD(Sdl, SDL_GameControllerGetButton, 0, pad, button);
}

#if HS_HAVE_MIXER
// The mixer.
int SDLCALL Mix_OpenAudioDevice(int frequency, Uint16 format, int channels, int chunksize,
                                const char* device, int allowedChanges) {
    HS_FORWARD(Mixer, Mix_OpenAudioDevice, MixerMissing(), frequency, format, channels, chunksize,
               device, allowedChanges);
}
void SDLCALL Mix_CloseAudio(void) { HS_FORWARD(Mixer, Mix_CloseAudio, ); }
int SDLCALL Mix_AllocateChannels(int count) { HS_FORWARD(Mixer, Mix_AllocateChannels, 0, count); }
int SDLCALL Mix_ReserveChannels(int count) { HS_FORWARD(Mixer, Mix_ReserveChannels, 0, count); }
int SDLCALL Mix_Volume(int channel, int volume) { HS_FORWARD(Mixer, Mix_Volume, 0, channel, volume); }
void SDLCALL Mix_SetPostMix(void(SDLCALL* mix)(void*, Uint8*, int), void* arg) {
    HS_FORWARD(Mixer, Mix_SetPostMix, , mix, arg);
}
Mix_Chunk* SDLCALL Mix_LoadWAV_RW(SDL_RWops* source, int freeSource) {
    HS_FORWARD(Mixer, Mix_LoadWAV_RW, nullptr, source, freeSource);
}
void SDLCALL Mix_FreeChunk(Mix_Chunk* chunk) { HS_FORWARD(Mixer, Mix_FreeChunk, , chunk); }
int SDLCALL Mix_PlayChannel(int channel, Mix_Chunk* chunk, int loops) {
    HS_FORWARD(Mixer, Mix_PlayChannel, -1, channel, chunk, loops);
}
int SDLCALL Mix_HaltChannel(int channel) { HS_FORWARD(Mixer, Mix_HaltChannel, 0, channel); }
#endif

}  // extern "C"
