#pragma once
// A coin lying on a maze cell. When the player's collider enters its trigger, the player's
// wallet counts it, the first idle pick-up effect of the shared pool plays where the coin was,
// and the coin's object is deactivated (not destroyed) for the rest of the level.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {

class Coin : public platform::Component {
public:
    void DeclareFields(platform::FieldVisitor& v) override;
    // Gathers the children of the effects pool, in child order.
    void OnStart() override;
    void OnTriggerEnter(platform::Collider& other) override;

    // Write-only: the parent of the pick-up effect objects, shared by every coin of the level.
    // Set by coin spawning right after cloning, before the coin's start hook.
    void EffectsPool(platform::Transform* pool) { _effectsPool = pool; }

private:
    std::string _playerTag;
    platform::Ref<platform::Transform> _effectsPool;
    std::vector<platform::Ref<platform::SceneObject>> _pickUpEffects;
};

}  // namespace game
