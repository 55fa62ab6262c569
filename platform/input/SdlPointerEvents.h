#pragma once
#include <cstdint>

// Turns the window system's events into pointer feeds: the left mouse button, or the first
// finger of a touch screen (later fingers are ignored while it is down). Window coordinates
// (origin top left, y down) become screen pixels with the origin at the bottom left.
namespace platform {

class Pointer;

class PointerEventFeeder {
public:
    // `event` is the window system's event record (an SDL_Event). `width` and `height` are the
    // window's size in the coordinates its mouse events use. Returns true when the event fed
    // the pointer.
    bool Feed(Pointer& pointer, const void* event, int width, int height);
    // Forgets the finger that drives the pointer, whose release will not arrive (the window
    // lost the focus): the next finger down drives the pointer again.
    void ForgetFinger() { _fingerDown = false; }

private:
    std::int64_t _finger = 0;  // the finger that drives the pointer while _fingerDown
    bool _fingerDown = false;
};

}  // namespace platform
