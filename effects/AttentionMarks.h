#pragma once
// Plays the attention marks' animations in random order while enabled: fires "Enable" on a
// mark drawn at random, waits 0.4 of that mark's current state length, and draws again. The
// draws come from the game's shared generator, so while the marks play they shift the draws
// of whatever uses the generator after them. With no mark it does nothing.
#include <vector>

#include "platform/animation/AnimatorUse.h"
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace game {

class AttentionMarks : public platform::Component {
public:
    static constexpr float kWaitShare = 0.4f;  // of the fired mark's state length

    void DeclareFields(platform::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    // The animator names this component sends, for the load-time check (platform/animation/AnimatorUse.h).
    void AnimatorUses(std::vector<platform::AnimatorUse>& out) const;

private:
    // Endless; resumes after the frame's OnFrame hooks once its wait has elapsed; ended by
    // OnDisable or the object's deactivation.
    platform::Routine PlayAnimationsRandomly();

    platform::RefList<platform::Animator> _animators;
    platform::RoutineHandle _playingAnims;
};

}  // namespace game
