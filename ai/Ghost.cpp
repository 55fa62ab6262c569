/*
 * Links the book's pick-up event to the ghost's mover from start until destruction.
 */
#include "ai/Ghost.h"

#include "ai/AIMover.h"
#include "books/BookCollisionHandler.h"
#include "units/Book.h"

namespace game {

void Ghost::DeclareFields(platform::FieldVisitor& v) {
    v("_bookCollisionHandler", _bookCollisionHandler);
}

void Ghost::OnStart() {
    if (_bookCollisionHandler) {
        _bookCollisionHandler->OnTakingBook.Subscribe(this, &Ghost::StopOnBookTaken);
        _subscribed = true;
    }
    _mover = GetComponent<AIMover>();
}

void Ghost::OnDestroy() {
    // The handler reference is tested again because the book's object may be gone by now;
    // unsubscribing needs both it and an earlier subscription.
    if (_subscribed && _bookCollisionHandler) {
        _bookCollisionHandler->OnTakingBook.Unsubscribe(this, &Ghost::StopOnBookTaken);
    }
    _subscribed = false;
}

void Ghost::StopOnBookTaken(BookCollisionHandler& /*collision*/) {
    if (_mover) _mover->StopMoving();
}

}  // namespace game
