#pragma once
// The record every unit carries, the player and each ghost: whether it is the player, the
// books it holds now (a ghost's own book first), and its death, which raises OnDying, shows a
// pooled death effect and deactivates the unit.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/core/Ref.h"
#include "platform/effects/Material.h"
#include "units/Book.h"

namespace game {

class UnitInfo : public platform::Component {
public:
    // Raised by Death while the unit is still active and at its last position; subscribers
    // are called in subscription order.
    platform::Event<UnitInfo&> OnDying;
    // True on the player's record, false on every ghost. Scene-set.
    bool isPlayer = false;
    // The books this unit holds now; the scene data lists a ghost's own book first.
    platform::RefList<Book> Books;

    void DeclareFields(platform::FieldVisitor& v) override;
    // Binds the books of the list to this unit, then collects the death-effect pool.
    void OnStart() override;

    // True exactly when Books holds at least one book.
    bool haveBook() const { return !Books.empty(); }

    // Makes this unit the Owner of every book in Books, in list order, removing each book
    // from the Books of any other unit that owned it.
    void BoundBooksWithOwner();

    // Raises OnDying, shows the first inactive effect of the pool (its particles take
    // _deathParticlesMaterial) at this unit's world position, and deactivates this unit's
    // object. With every pool effect busy, no effect is shown; the unit still dies.
    void Death();

    // The pool's effect objects, collected at start (for tests and the dump).
    const std::vector<platform::Ref<platform::SceneObject>>& DeathEffects() const {
        return _deathEffects;
    }

private:
    platform::AssetRef<platform::Material> _deathParticlesMaterial;
    // Parent whose direct children are the death-effect objects; several units may share it.
    platform::Ref<platform::Transform> _deathEffectsPool;
    std::vector<platform::Ref<platform::SceneObject>> _deathEffects;
};

}  // namespace game
