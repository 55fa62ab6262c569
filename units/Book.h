#pragma once
// The record of a book lying in the maze: who holds it now, whose it is by birth, the model and
// icon the orbit and book bar show once it is picked up, and what the spawner decided for it
// (the ghost that guards it and the chunk it was placed in).
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {

class UnitInfo;
struct Chunk;

class Book : public platform::Component {
public:
    // The unit that holds the book now: its ghost until the pick-up, the player afterwards.
    // Scene-set; rewritten by UnitInfo::BoundBooksWithOwner of the unit that lists the book.
    platform::Ref<UnitInfo> Owner;
    // The ghost the book belongs to by birth; scene-set and never changed.
    platform::Ref<UnitInfo> DefaultOwner;
    // Template of the book model cloned into the player's orbit once the book has vanished.
    platform::Ref<platform::SceneObject> BookModel;
    // Name of the icon the book bar shows for the picked book (screen widgets resolve it).
    std::string BookSprite;
    // The ghost that guards this book; set once by the spawner, null until then. Run-time only.
    platform::Ref<UnitInfo> Keeper;
    // The chunk the spawner placed the book in (owned by the maze generator); null until then.
    Chunk* OriginChunk = nullptr;

    void DeclareFields(platform::FieldVisitor& v) override;
};

}  // namespace game

// The two records name each other: including either header completes both types.
#include "units/UnitInfo.h"
