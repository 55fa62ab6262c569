#pragma once
// The defeat screen: at the player's death raises OnDefeat and 0.5 s later shows the screen
// with the coins of the attempt and plays "Appear". The level number is left as it is, so
// the same level is played after the reload.
#include <vector>

#include "platform/animation/AnimatorUse.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"
#include "units/UnitInfo.h"

namespace platform {
class Animator;
}

namespace game {

class CoinsHandler;

class DefeatMenu : public platform::Component {
public:
    static constexpr float kShowDelaySeconds = 0.5f;

    // Raised at the player's death.
    platform::Event<> OnDefeat;

    void DeclareFields(platform::FieldVisitor& v) override;
    void OnStart() override;
    // The animator names this component sends, for the load-time check (platform/animation/AnimatorUse.h).
    void AnimatorUses(std::vector<platform::AnimatorUse>& out) const;

    // Subscribed to the player's OnDying; the unit is not consulted.
    void EnableDefeatMenu(UnitInfo& unit);

    platform::SceneObject* Screen() const { return _defeatMenu.Get(); }

private:
    platform::Routine CallMenuWithPause(float delay);

    platform::Ref<UnitInfo> _player;
    platform::Ref<platform::SceneObject> _defeatMenu;
    platform::Ref<platform::Text> _coinsCount;
    CoinsHandler* _playerCoins = nullptr;  // on the player's object, which outlives this screen's hooks
    platform::Animator* _UIAnimator = nullptr;
};

}  // namespace game
