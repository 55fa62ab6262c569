#pragma once
// The victory screen: counts the deaths of the listed ghosts and, at the last one, raises
// OnVictory and stores the next level at once, then 0.5 s later shows the screen with the
// coins of the attempt, stops the player, plays "Appear" and, when it has run, advances the
// level number. A reload that comes before the appear animation has run still advances it, as
// the scene goes: a won level is never played again by accident.
#include <vector>

#include "platform/animation/AnimatorUse.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"
#include "units/PlayerController.h"
#include "units/UnitInfo.h"

namespace platform {
class Animator;
}

namespace game {

class CoinsHandler;

class VictoryMenu : public platform::Component {
public:
    static constexpr float kShowDelaySeconds = 0.5f;

    // Raised once, at the death of the last listed ghost.
    platform::Event<> OnVictory;

    void DeclareFields(platform::FieldVisitor& v) override;
    void OnStart() override;
    // The animator names this component sends, for the load-time check (platform/animation/AnimatorUse.h).
    void AnimatorUses(std::vector<platform::AnimatorUse>& out) const;
    void OnDestroy() override;

    // Subscribed to each listed ghost's OnDying.
    void EnableVictoryMenu(UnitInfo& unit);

    platform::SceneObject* Screen() const { return _victoryMenu.Get(); }
    std::size_t GhostsLeft() const { return _ghosts.size(); }
    // Problems of the scene data that the loader refuses (an unwinnable level).
    bool GhostsListed() const { return !_ghosts.empty(); }

private:
    platform::Routine CallMenuWithDelay(float delay);
    // Adds one to the level number (the largest stays as it is), once per attempt, and stores
    // it if the store refused it at the last catch.
    void AdvanceLevel();
    // Stores `level` as the level reached and logs what the store did.
    void StoreLevel(int level);

    platform::RefList<UnitInfo> _ghosts;
    platform::Ref<PlayerController> _playerController;
    platform::Ref<platform::SceneObject> _victoryMenu;
    platform::Ref<platform::Text> _coinsCount;
    CoinsHandler* _playerCoins = nullptr;  // on the player's object, which outlives this screen's hooks
    platform::Animator* _playerAnimator = nullptr;
    platform::Animator* _UIAnimator = nullptr;
    bool _won = false;
    bool _advanced = false;
    bool _levelStored = false;  // the next level is in the store (or a test launch stores none)
};

}  // namespace game
