/*
 * Keeps both sides of book ownership in agreement and carries out a unit's death. OnStart claims
 * the listed books and caches the effect objects that Death later draws from. An effect counts as
 * free whenever it is inactive.
 */
#include "units/UnitInfo.h"

#include <algorithm>

#include "platform/core/EventLog.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/effects/ParticleEffect.h"
#include "units/Book.h"

namespace game {

void UnitInfo::DeclareFields(platform::FieldVisitor& v) {
    v("isPlayer", isPlayer);
    v("Books", Books);
    v("_deathParticlesMaterial", _deathParticlesMaterial);
    v("_deathEffectsPool", _deathEffectsPool);
}

void UnitInfo::OnStart() {
    BoundBooksWithOwner();
    _deathEffects.clear();
    if (_deathEffectsPool) {
        for (platform::Transform* child : _deathEffectsPool->Children())
            _deathEffects.emplace_back(&child->Object());
    }
}

void UnitInfo::BoundBooksWithOwner() {
    for (platform::Ref<Book>& entry : Books) {
        Book* book = entry.Get();
        if (!book) continue;
        UnitInfo* previous = book->Owner.Get();
        // Besides sparing needless work, excluding this unit keeps the erase below from changing
        // Books while the outer loop walks it.
        if (previous && previous != this) {
            auto& theirs = previous->Books.Items();
            theirs.erase(std::remove_if(theirs.begin(), theirs.end(),
                                        [book](const platform::Ref<Book>& b) { return b == book; }),
                         theirs.end());
        }
        book->Owner = this;
    }
}

void UnitInfo::Death() {
    OnDying.Raise(*this);
    platform::LogEvent(GetScene(), "died", {{"unit", Object().Id()}});

    for (const platform::Ref<platform::SceneObject>& effect : _deathEffects) {
        if (!effect || effect->ActiveSelf()) continue;
        if (auto* particles = effect->GetComponent<platform::ParticleEffect>())
            particles->SetMaterial(_deathParticlesMaterial);
        effect->GetTransform().SetPosition(GetTransform().Position());
        // Activated last, so the effect is already in place when it appears. Being active also
        // marks it as taken: another unit sharing the pool that dies meanwhile moves on to the
        // next inactive child.
        effect->SetActive(true);
        break;
    }
    Object().SetActive(false);
}

}  // namespace game
