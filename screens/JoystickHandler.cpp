/*
 * Turns raw pointer state into the motion of a stick widget. A press places and shows it, later
 * held frames slide the controller out, and the release starts the slide back. Two flags carry
 * this from frame to frame: _movingToBorder lasts from press to release, _movingBack from release
 * until the controller snaps to rest. OnStart has to run first, because both ends of the slide
 * come from the position it records.
 */
#include "screens/JoystickHandler.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Pointer.h"

namespace game {

namespace {
platform::Vec2 Lerp(platform::Vec2 a, platform::Vec2 b, float t) {
    // The clamp keeps a long frame from overshooting: at speed 10 a 0.2 s frame gives t = 2, cut
    // to 1, which lands exactly on b.
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
}  // namespace

void JoystickHandler::DeclareFields(platform::FieldVisitor& v) {
    v("_controller", _controller);
    v("_rotater", _rotater);
    v("_player", _player);
    v("_joystick", _joystick);
    v("_speed", _speed);
}

void JoystickHandler::OnStart() {
    _rect = GetComponent<platform::WidgetRect>();
    if (_controller) _startPosition = _controller->anchoredPosition;
    _finalPosition = platform::Vec2(_startPosition.x, kFinalY);
}

void JoystickHandler::OnFrame() {
    const platform::Pointer& pointer = GetScene().Service<platform::Pointer>();
    const float t = _speed * Time().DeltaTime();
    // A press a button took is the button's: the stick neither shows nor follows it.
    if (_player && !pointer.Claimed()) {
        if (pointer.WentDown()) {
            if (_joystick) _joystick->SetActive(true);
            if (_rect) _rect->MoveToScreenPoint(pointer.Position());
            _movingToBorder = true;
            _movingBack = false;
            // A tap whose release falls in the same frame has already ended.
            if (pointer.WentUp() && !pointer.Held()) {
                if (_joystick) _joystick->SetActive(false);
                _movingToBorder = false;
                _movingBack = true;
            }
        } else if (pointer.Held()) {
            if (_controller) _controller->anchoredPosition = Lerp(_controller->anchoredPosition, _finalPosition, t);
            if (_rotater) {
                const float yaw = _player->LocalEulerAngles().y;
                // The player's turn about y becomes a turn of the widget about z with the sign
                // reversed: a yaw of 90 gives -90.
                _rotater->GetTransform().SetLocalRotation(platform::AngleAxis(-yaw, platform::Vec3(0, 0, 1)));
            }
        } else if (pointer.WentUp()) {
            if (_joystick) _joystick->SetActive(false);
            _movingToBorder = false;
            _movingBack = true;
        }
    }
    // The second case covers a player reference that goes empty during a press: the block above is
    // then skipped, so no release would start the slide back.
    if ((_movingBack && !_movingToBorder) || (!_player && _movingToBorder)) {
        if (!_controller) return;
        _controller->anchoredPosition = Lerp(_controller->anchoredPosition, _startPosition, t);
        // Each step covers only a share of the way left, so the snap is what ends the slide. From
        // y = 60 to a rest y of 0 with t = 0.16, it comes after 28 frames.
        if (_controller->anchoredPosition.y < kSnapBelowY) {
            _controller->anchoredPosition = _startPosition;
            _movingToBorder = false;
            _movingBack = false;
        }
    }
}

}  // namespace game
