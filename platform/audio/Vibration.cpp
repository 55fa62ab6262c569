#include "platform/audio/Vibration.h"

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <SDL.h>
#endif

namespace platform {

namespace {
#ifdef __EMSCRIPTEN__
// Phones' browsers vibrate on request; others ignore it (and some need a touch first).
void BrowserVibrate(int milliseconds) {
    EM_ASM({
        if (typeof navigator !== 'undefined' && navigator.vibrate) navigator.vibrate($0);
    }, milliseconds);
}
#else
// Rumble strength of a pulse, of SDL's 0..0xFFFF (low and high frequency motors).
constexpr Uint16 kLowRumble = 0x6000;
constexpr Uint16 kHighRumble = 0xC000;
#endif
}  // namespace

Vibration::~Vibration() {
#ifndef __EMSCRIPTEN__
    if (_controller) {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(_controller));
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
#endif
}

void Vibration::Pulse(int milliseconds) {
    if (!_enabled) return;
    ++_pulses;
    if (!_device) return;
    milliseconds = std::clamp(milliseconds, 1, 1000);
#ifdef __EMSCRIPTEN__
    BrowserVibrate(milliseconds);
#else
    if (!_looked) {
        // Looked for once: the first controller that can rumble. Without one, pulses are only
        // counted.
        _looked = true;
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
        for (int i = 0; i < SDL_NumJoysticks() && !_controller; ++i) {
            if (!SDL_IsGameController(i)) continue;
            SDL_GameController* pad = SDL_GameControllerOpen(i);
            if (pad && SDL_GameControllerHasRumble(pad)) {
                _controller = pad;
            } else if (pad) {
                SDL_GameControllerClose(pad);
            }
        }
        if (!_controller) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    if (_controller) {
        SDL_GameControllerRumble(static_cast<SDL_GameController*>(_controller), kLowRumble,
                                 kHighRumble, static_cast<Uint32>(milliseconds));
    }
#endif
}

void Vibrate(Scene& scene, int milliseconds) {
    if (auto* vibration = scene.FindService<Vibration>()) vibration->Pulse(milliseconds);
}

}  // namespace platform
