#include "platform/input/Pointer.h"

#include "platform/input/PointerScript.h"

namespace platform {

void Pointer::FeedDown(Vec2 position) { _queue.push_back({FeedType::Down, position}); }
void Pointer::FeedMove(Vec2 position) { _queue.push_back({FeedType::Move, position}); }
void Pointer::FeedUp() { _queue.push_back({FeedType::Up, _position}); }

void Pointer::SetScreenSize(int width, int height) {
    _screenWidth = width;
    _screenHeight = height;
}

void Pointer::Poll() {
    _wentDown = false;
    _wentUp = false;
    // The claim lasts through the frame of the release, so that release is not seen either.
    if (!_held) _claimed = false;
    for (const Feed& feed : _queue) {
        switch (feed.type) {
            case FeedType::Down:
                // A second press without a release (a lost event) is a move, not a new press.
                if (!_held) {
                    _wentDown = true;
                    _held = true;
                    _claimed = false;
                }
                _position = feed.position;
                break;
            case FeedType::Move:
                _position = feed.position;
                break;
            case FeedType::Up:
                if (_held) {
                    _held = false;
                    _wentUp = true;
                }
                break;
        }
    }
    _queue.clear();  // keeps its capacity: polling allocates nothing
}

void Pointer::BeforeFrame(Scene& scene) {
    if (_script) _script->FeedUntil(scene.GetClock().TimePrecise(), *this);
    Poll();
}

}  // namespace platform
