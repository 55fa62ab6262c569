#include "screens/VictoryMenu.h"

#include <algorithm>
#include <string>

#include "platform/animation/Animator.h"
#include "platform/core/EventLog.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"
#include "settings/SavePrefs.h"
#include "units/PlayerController.h"
#include "units/UnitInfo.h"
#include "world/CoinsHandler.h"
#include "world/CoinsUI.h"

namespace game {

void VictoryMenu::DeclareFields(platform::FieldVisitor& v) {
    v("_ghosts", _ghosts);
    v("_playerController", _playerController);
    v("_victoryMenu", _victoryMenu);
    v("_coinsCount", _coinsCount);
}

void VictoryMenu::OnStart() {
    for (auto& ghost : _ghosts) {
        if (ghost) ghost->OnDying.Subscribe(this, &VictoryMenu::EnableVictoryMenu);
    }
    if (PlayerController* controller = _playerController.Get()) {
        _playerCoins = controller->GetComponent<CoinsHandler>();
        _playerAnimator = controller->GetComponent<platform::Animator>();
    }
    if (_victoryMenu) _UIAnimator = _victoryMenu->GetComponent<platform::Animator>();
}

void VictoryMenu::OnDestroy() {
    // The scene is going (a reload, or the end of the run) before the appear animation ran:
    // the victory was earned, so the level still advances.
    if (_won && !_advanced) AdvanceLevel();
}

void VictoryMenu::EnableVictoryMenu(UnitInfo& unit) {
    auto& items = _ghosts.Items();
    auto it = std::find_if(items.begin(), items.end(),
                           [&](const platform::Ref<UnitInfo>& r) { return r.Get() == &unit; });
    if (it != items.end()) items.erase(it);
    if (!_ghosts.empty()) return;
    _won = true;
    // The win is certain now: it is stored at once, so quitting before the screen has shown
    // does not lose it. The level number itself moves on when the screen has appeared.
    StoreLevel(SavePrefs::NextLevel(SavePrefs::SeedNumber));
    OnVictory.Raise();
    StartRoutine(CallMenuWithDelay(kShowDelaySeconds));
}

platform::Routine VictoryMenu::CallMenuWithDelay(float delay) {
    co_await platform::WaitSeconds{delay};
    if (_victoryMenu) _victoryMenu->SetActive(true);
    CoinsHandler* coins = _playerCoins;
    const int levelCoins = coins ? coins->TempCoinsAmount() : 0;
    if (_coinsCount) _coinsCount->text = std::to_string(levelCoins);
    platform::LogEvent(GetScene(), "screen", {{"name", "victory"}, {"coins", levelCoins}});
    if (coins) coins->TempCoinsAmount(0);
    if (PlayerController* controller = _playerController.Get()) controller->SetEnabled(false);
    if (_playerAnimator) _playerAnimator->SetBool("Move", false);
    float length = 0.0f;
    if (_UIAnimator) {
        _UIAnimator->SetTrigger("Appear");
        length = _UIAnimator->CurrentStateLength(0);
    }
    co_await platform::WaitSeconds{length};
    AdvanceLevel();
}

void VictoryMenu::AdvanceLevel() {
    _advanced = true;
    SavePrefs::SeedNumber = SavePrefs::NextLevel(SavePrefs::SeedNumber);
    // Stored at the last catch already, unless the store refused it then.
    if (!_levelStored) StoreLevel(SavePrefs::SeedNumber);
}

void VictoryMenu::StoreLevel(int level) {
    // The record says only what the store did: nothing in a test launch.
    switch (SavePrefs::SaveLevel(level)) {
        case SavePrefs::Saved::Stored:
            _levelStored = true;
            platform::LogEvent(GetScene(), "levelStored", {{"level", level}});
            break;
        case SavePrefs::Saved::Failed:
            platform::LogEvent(GetScene(), "saveFailed", {{"key", SavePrefs::LevelPrefsName()}});
            break;
        case SavePrefs::Saved::Skipped:
            _levelStored = true;
            break;
    }
}

void VictoryMenu::AnimatorUses(std::vector<platform::AnimatorUse>& out) const {
    const PlayerController* controller = _playerController.Get();
    out.push_back({"_playerController",
                   controller ? controller->GetComponent<platform::Animator>() : nullptr, "Move",
                   platform::AnimatorParameterKind::Bool});
    out.push_back({"_victoryMenu",
                   _victoryMenu ? _victoryMenu->GetComponent<platform::Animator>() : nullptr,
                   "Appear", platform::AnimatorParameterKind::Trigger});
}

}  // namespace game
