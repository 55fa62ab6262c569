#pragma once
// The load-level button of an end screen, an engine button (platform::Button): at each click
// it raises OnLoadLevel, plays the screen's "Disappear" and reloads the level after twice that
// state's length.
#include <vector>

#include "platform/animation/AnimatorUse.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/ui/Button.h"

#include "platform/core/SceneObject.h"

namespace platform {
class Animator;
}

namespace game {

class LoadLevelButton : public platform::Button {
public:
    // Raised at each click.
    platform::Event<> OnLoadLevel;

    void DeclareFields(platform::FieldVisitor& v) override;
    void OnStart() override;
    // The animator names this component sends, for the load-time check (platform/animation/AnimatorUse.h).
    void AnimatorUses(std::vector<platform::AnimatorUse>& out) const;

protected:
    void OnClicked() override;

private:
    platform::Routine Disappear();

    platform::Ref<platform::SceneObject> _parentMenu;
    platform::Animator* _parentAnimator = nullptr;
};

}  // namespace game
