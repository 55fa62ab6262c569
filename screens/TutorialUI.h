#pragma once
// The tutorial hint: the first press of the pointer anywhere on the screen plays its
// "Disappear" and, when that has run, deactivates the hint. Later presses start nothing.
#include <vector>

#include "platform/animation/AnimatorUse.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace platform {
class Animator;
}

namespace game {

class TutorialUI : public platform::Component {
public:
    void OnStart() override;
    // The animator names this component sends, for the load-time check (platform/animation/AnimatorUse.h).
    void AnimatorUses(std::vector<platform::AnimatorUse>& out) const;
    void OnFrame() override;

    bool IsActive() const { return _isActive; }

private:
    platform::Routine Disappear();

    platform::Animator* _animator = nullptr;
    bool _isActive = true;
};

}  // namespace game
