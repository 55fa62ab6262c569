#pragma once
// A stick widget driven by the pointer events of its touch area: a press shows the stick with
// its ring under the finger, a drag deflects the knob towards the finger (at most the ring's
// size / 2.75 away), the drag's end centres the knob and the release hides the stick. The
// stick is the widget's first child, the ring the stick's image, the knob the image of the
// stick's first child. Nothing reads its state.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerTaker.h"

namespace game {

class NewJoystickHandler : public platform::Component, public platform::PointerTaker {
public:
    static constexpr float kKnobTravelDivisor = 2.75f;  // knob reach = ring size / this

    // Finds the stick, ring and knob, then hides the stick.
    void OnStart() override;
    unsigned TakenPointerEvents() const override;
    // The stick only shows the drag that steers the player: the press stays the raw pointer's.
    bool ClaimsPress() const override { return false; }

    // Places the ring's widget at the screen position.
    void StartPosition(platform::Vec2 pos);
    void OnPointerDown(const platform::PointerEventData& data) override;
    void OnDrag(const platform::PointerEventData& data) override;
    void OnEndDrag(const platform::PointerEventData& data) override;
    void OnPointerUp(const platform::PointerEventData& data) override;

    // The last deflection, length at most 1.
    platform::Vec2 InputVector() const { return _inputVector; }

private:
    NewJoystickHandler* _joystickParent = nullptr;
    platform::SceneObject* _joystick = nullptr;
    platform::Image* _joystickOuter = nullptr;
    platform::Image* _joystickInner = nullptr;
    platform::Vec2 _inputVector{0.0f};
};

}  // namespace game
