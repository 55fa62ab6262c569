/*
 * Translates SDL mouse and touch events into down, move and up feeds for a Pointer, in pixels with
 * y growing upwards. Mouse events pass straight through without any stored state, while touch
 * events are filtered by the id of the finger that went down first. Events it does not use return
 * false and leave the pointer alone.
 */
#include "platform/input/SdlPointerEvents.h"

#include <SDL.h>

#include "platform/input/Pointer.h"

namespace platform {
namespace {

// With height 960, the top row y = 0 becomes 959.5 and the bottom row y = 959 becomes 0.5.
Vec2 FromWindow(int x, int y, int height) {
    // Pixel centres, flipped so y grows upwards.
    return Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(height) - (static_cast<float>(y) + 0.5f));
}

// SDL gives finger positions as fractions of the window, so they are scaled rather than offset: y
// = 0.25 at height 960 becomes 720.
Vec2 FromFinger(float x, float y, int width, int height) {
    return Vec2(x * static_cast<float>(width), (1.0f - y) * static_cast<float>(height));
}

}  // namespace

bool PointerEventFeeder::Feed(Pointer& pointer, const void* event, int width, int height) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(event);
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL can also report a touch as mouse events, marked with this id. Without the test,
            // one touch would feed the pointer twice, here and through the finger cases.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            pointer.FeedDown(FromWindow(e.button.x, e.button.y, height));
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            pointer.FeedMove(FromWindow(e.button.x, e.button.y, height));
            pointer.FeedUp();
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            pointer.FeedMove(FromWindow(e.motion.x, e.motion.y, height));
            return true;
        // Only the first finger drives the pointer: a second one neither moves nor releases it.
        case SDL_FINGERDOWN:
            if (_fingerDown) return false;
            _fingerDown = true;
            _finger = e.tfinger.fingerId;
            pointer.FeedDown(FromFinger(e.tfinger.x, e.tfinger.y, width, height));
            return true;
        case SDL_FINGERMOTION:
            if (!_fingerDown || e.tfinger.fingerId != _finger) return false;
            pointer.FeedMove(FromFinger(e.tfinger.x, e.tfinger.y, width, height));
            return true;
        case SDL_FINGERUP:
            if (!_fingerDown || e.tfinger.fingerId != _finger) return false;
            // A second finger still resting on the screen does not take over, since its id was not
            // stored; driving starts again with the next finger down.
            _fingerDown = false;
            pointer.FeedMove(FromFinger(e.tfinger.x, e.tfinger.y, width, height));
            pointer.FeedUp();
            return true;
        default:
            return false;
    }
}

}  // namespace platform
