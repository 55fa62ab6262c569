/*
 * Turns a trigger contact into a collected coin: start-up gathers the effect objects, and a
 * contact must pass the tag test and then the wallet test before anything changes.
 */
#include "world/Coin.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "world/CoinsHandler.h"

namespace game {

void Coin::DeclareFields(platform::FieldVisitor& v) {
    v("_playerTag", _playerTag);
}

void Coin::OnStart() {
    if (!_effectsPool) return;
    for (platform::Transform* child : _effectsPool->Children()) _pickUpEffects.emplace_back(&child->Object());
}

void Coin::OnTriggerEnter(platform::Collider& other) {
    if (other.Object().Tag() != _playerTag) return;
    // Only a collider on the wallet's own object takes the coin (not a child collider).
    CoinsHandler* wallet = other.Object().GetComponent<CoinsHandler>();
    if (!wallet) return;
    wallet->AddCoin();
    for (const platform::Ref<platform::SceneObject>& effect : _pickUpEffects) {
        // Effects still active are skipped, so when all are busy the coin is counted and
        // disappears without one.
        if (!effect || effect->ActiveSelf()) continue;
        effect->GetTransform().SetPosition(GetTransform().Position());
        effect->SetActive(true);
        break;
    }
    Object().SetActive(false);
}

}  // namespace game
