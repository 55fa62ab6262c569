#pragma once
// The tutorial hint: the first press of the pointer anywhere on the screen plays its
// "Disappear" and, when that has run, deactivates the hint. Later presses start nothing.
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace platform {
class Animator;
}

namespace game {

class TutorialUI : public platform::Component {
public:
    void OnStart() override;
    void OnFrame() override;

    bool IsActive() const { return _isActive; }

private:
    platform::Routine Disappear();

    platform::Animator* _animator = nullptr;
    bool _isActive = true;
};

}  // namespace game
