#pragma once
// A stick widget that shows the drag, driven every frame by the raw pointer: at a press it
// jumps under the finger and shows its graphic; while the finger is held its controller slides
// out towards (rest x, 60) and its rotater turns with the player's heading; at the release the
// graphic hides and the controller slides back, snapping to rest once its local y is below 0.5
// (the rest position must lie below that). Nothing in the game reads its state.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/WidgetRect.h"

namespace game {

class JoystickHandler : public platform::Component {
public:
    static constexpr float kFinalY = 60.0f;     // canvas units: where the controller slides while held
    static constexpr float kSnapBelowY = 0.5f;  // canvas units: the slide back ends below this

    void DeclareFields(platform::FieldVisitor& v) override;
    void OnStart() override;
    void OnFrame() override;

    // The stick's graphic shows on the screen now (it does while the finger is down).
    bool StickShown() const { return _joystick && _joystick->ActiveInHierarchy(); }

private:
    platform::Ref<platform::WidgetRect> _controller;
    platform::Ref<platform::WidgetRect> _rotater;
    platform::Ref<platform::Transform> _player;
    platform::Ref<platform::SceneObject> _joystick;
    float _speed = 10.0f;  // slide rate: fraction per second of the way left
    platform::WidgetRect* _rect = nullptr;
    platform::Vec2 _startPosition{0.0f};
    platform::Vec2 _finalPosition{0.0f};
    bool _movingToBorder = false;
    bool _movingBack = false;
};

}  // namespace game
