/*
 * Filters trigger contacts by tag and raises the event before switching its object off, so the
 * object is still active when the listeners are called.
 */
#include "books/BookCollisionHandler.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "units/Book.h"

namespace game {

void BookCollisionHandler::DeclareFields(platform::FieldVisitor& v) {
    v("_book", _book);
    v("_playerTag", _playerTag);
}

void BookCollisionHandler::OnTriggerEnter(platform::Collider& other) {
    if (other.Object().Tag() != _playerTag) return;
    OnTakingBook.Raise(*this);
    Object().SetActive(false);
}

}  // namespace game
