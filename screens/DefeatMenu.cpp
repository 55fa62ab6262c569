/*
 * Reacts to the player's death by announcing the defeat and then running a delayed routine that
 * fills in and animates the screen. The start hook makes the subscription and looks up the wallet
 * and animator that the routine uses later. Missing references are skipped, so the remaining steps
 * still run.
 */
#include "screens/DefeatMenu.h"

#include <string>

#include "platform/animation/Animator.h"
#include "platform/core/EventLog.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"
#include "units/UnitInfo.h"
#include "world/CoinsHandler.h"
#include "world/CoinsUI.h"

namespace game {

void DefeatMenu::DeclareFields(platform::FieldVisitor& v) {
    v("_player", _player);
    v("_defeatMenu", _defeatMenu);
    v("_coinsCount", _coinsCount);
}

void DefeatMenu::OnStart() {
    if (UnitInfo* player = _player.Get()) {
        player->OnDying.Subscribe(this, &DefeatMenu::EnableDefeatMenu);
        _playerCoins = player->GetComponent<CoinsHandler>();
    }
    if (_defeatMenu) _UIAnimator = _defeatMenu->GetComponent<platform::Animator>();
}

void DefeatMenu::EnableDefeatMenu(UnitInfo&) {
    // Raised before the routine starts, so listeners need not wait for the screen's delay.
    OnDefeat.Raise();
    StartRoutine(CallMenuWithPause(kShowDelaySeconds));
}

platform::Routine DefeatMenu::CallMenuWithPause(float delay) {
    co_await platform::WaitSeconds{delay};
    if (_defeatMenu) _defeatMenu->SetActive(true);
    // Read after the delay, so a change to the count during that half second still shows.
    const int levelCoins = _playerCoins ? _playerCoins->TempCoinsAmount() : 0;
    if (_coinsCount) _coinsCount->text = std::to_string(levelCoins);
    platform::LogEvent(GetScene(), "screen", {{"name", "defeat"}, {"coins", levelCoins}});
    float length = 0.0f;
    if (_UIAnimator) {
        _UIAnimator->SetTrigger("Appear");
        length = _UIAnimator->CurrentStateLength(0);
    }
    co_await platform::WaitSeconds{length};
}

// The trigger name must match the one CallMenuWithPause sets, or the check would cover a different
// name.
void DefeatMenu::AnimatorUses(std::vector<platform::AnimatorUse>& out) const {
    out.push_back({"_defeatMenu",
                   _defeatMenu ? _defeatMenu->GetComponent<platform::Animator>() : nullptr,
                   "Appear", platform::AnimatorParameterKind::Trigger});
}

}  // namespace game
