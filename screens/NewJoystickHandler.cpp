/*
 * Shows a touch as a deflected knob inside a ring. OnStart resolves the stick, ring and knob by
 * their place in the hierarchy, and the pointer handlers then work on those pointers, skipping a
 * part that was not found. OnDrag turns the finger's position into _inputVector and derives the
 * knob's offset from it; OnEndDrag resets both.
 */
#include "screens/NewJoystickHandler.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/WidgetRect.h"

namespace game {

void NewJoystickHandler::OnStart() {
    // The lookup is on this component's own object, so the press handler places the ring through
    // this same type.
    _joystickParent = GetComponent<NewJoystickHandler>();
    const auto& children = GetTransform().Children();
    // Child order matters: another object placed first would be taken for the stick.
    _joystick = children.empty() ? nullptr : &children.front()->Object();
    if (_joystick) {
        _joystickOuter = _joystick->GetComponent<platform::Image>();
        const auto& knob = _joystick->GetTransform().Children();
        _joystickInner = knob.empty() ? nullptr : knob.front()->Object().GetComponent<platform::Image>();
        _joystick->SetActive(false);
    }
}

unsigned NewJoystickHandler::TakenPointerEvents() const {
    return platform::PointerDown | platform::PointerUp | platform::PointerDrag | platform::PointerEndDrag;
}

void NewJoystickHandler::StartPosition(platform::Vec2 pos) {
    if (platform::WidgetRect* ring = _joystickOuter ? _joystickOuter->GetWidgetRect() : nullptr)
        ring->MoveToScreenPoint(pos);
}

void NewJoystickHandler::OnPointerDown(const platform::PointerEventData& data) {
    if (_joystick) _joystick->SetActive(true);
    if (_joystickParent) _joystickParent->StartPosition(data.position);
}

void NewJoystickHandler::OnDrag(const platform::PointerEventData& data) {
    platform::WidgetRect* ring = _joystickOuter ? _joystickOuter->GetWidgetRect() : nullptr;
    platform::WidgetRect* knob = _joystickInner ? _joystickInner->GetWidgetRect() : nullptr;
    if (!ring) return;
    platform::Vec2 local(0.0f);
    // When the conversion fails, the last deflection and the knob's place stay as they were.
    if (!ring->ScreenPointToLocalPoint(data.position, local)) return;
    const platform::Vec2 size = ring->RectSize();
    if (size.x <= 0.0f) return;
    // Half the ring's width counts as full deflection: with a width of 200, a local x of 50 gives
    // 0.5.
    _inputVector = local / size.x * 2.0f;
    // Past full deflection only the direction is kept: (3, 4) becomes (0.6, 0.8).
    if (glm::length(_inputVector) > 1.0f) _inputVector = glm::normalize(_inputVector);
    if (knob) {
        // For a ring 200 wide, full deflection to the right moves the knob about 72.7 units.
        knob->anchoredPosition = platform::Vec2(_inputVector.x * size.x / kKnobTravelDivisor,
                                                _inputVector.y * size.y / kKnobTravelDivisor);
    }
}

void NewJoystickHandler::OnEndDrag(const platform::PointerEventData&) {
    _inputVector = platform::Vec2(0.0f);
    if (platform::WidgetRect* knob = _joystickInner ? _joystickInner->GetWidgetRect() : nullptr)
        knob->anchoredPosition = platform::Vec2(0.0f);
}

void NewJoystickHandler::OnPointerUp(const platform::PointerEventData&) {
    if (_joystick) _joystick->SetActive(false);
}

}  // namespace game
