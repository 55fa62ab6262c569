/*
 * Enabling starts one endless routine that draws a mark, triggers it and waits; disabling stops it
 * through the stored handle, so the next enable begins with a new draw.
 */
#include "effects/AttentionMarks.h"
#include "platform/core/SceneObject.h"
#include "platform/animation/Animator.h"

#include <algorithm>

#include "platform/core/Random.h"

namespace game {

namespace {
constexpr float kMinimumWaitSeconds = 1e-3f;  // a zero-length state must not spin in one frame
}

void AttentionMarks::DeclareFields(platform::FieldVisitor& v) {
    v("_animators", _animators);
}

void AttentionMarks::OnEnable() {
    _playingAnims = StartRoutine(PlayAnimationsRandomly());
}

void AttentionMarks::OnDisable() {
    StopRoutine(_playingAnims);
}

platform::Routine AttentionMarks::PlayAnimationsRandomly() {
    if (_animators.empty()) co_return;
    for (;;) {
        const int i = platform::Random::Range(0, static_cast<int>(_animators.size()));
        float wait = kMinimumWaitSeconds;
        // An empty slot fires nothing but still waits the minimum, so the loop yields even when
        // every slot is empty.
        if (platform::Animator* mark = _animators.Items()[static_cast<std::size_t>(i)].Get()) {
            mark->SetTrigger("Enable");
            // A 2 s state gives a wait of 0.8 s; a zero length leaves the 0.001 s minimum.
            wait = std::max(wait, kWaitShare * mark->CurrentStateLength(0));
        }
        co_await platform::WaitSeconds{wait};
    }
}

void AttentionMarks::AnimatorUses(std::vector<platform::AnimatorUse>& out) const {
    for (const platform::Ref<platform::Animator>& mark : _animators)
        out.push_back({"_animators", mark.Get(), "Enable", platform::AnimatorParameterKind::Trigger});
}

}  // namespace game
