/*
 * Hands four fields to the visitor by name, leaving out Keeper and OriginChunk.
 */
#include "units/Book.h"

#include "units/UnitInfo.h"

namespace game {

void Book::DeclareFields(platform::FieldVisitor& v) {
    v("Owner", Owner);
    v("DefaultOwner", DefaultOwner);
    v("BookModel", BookModel);
    v("BookSprite", BookSprite);
}

}  // namespace game
