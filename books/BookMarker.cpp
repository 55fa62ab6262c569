/*
 * Keeps one target reference that the frame hook reads and the event listeners change. Start-up
 * sets it to the book and the disappearance event swaps in the ghost's transform, so the turn
 * itself waits for the next drawn frame.
 */
#include "books/BookMarker.h"

#include "books/BookCollisionHandler.h"
#include "books/BookDeactivating.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ScreenOutput.h"
#include "platform/core/Transform.h"
#include "units/Book.h"
#include "units/UnitInfo.h"

namespace game {

void BookMarker::DeclareFields(platform::FieldVisitor& v) {
    v("_book", _book);
    v("_bookHandler", _bookHandler);
    v("_bookDeactivator", _bookDeactivator);
}

void BookMarker::OnStart() {
    _ghost = _bookHandler->Book()->Owner;
    _ghost->OnDying.Subscribe(this, &BookMarker::TurnOffMarker);
    _bookDeactivator->OnBookDisappearing.Subscribe(this, &BookMarker::ChangeMarkerTarget);
    // Lets OnDestroy skip unsubscribing when the start hook never ran.
    _subscribed = true;
    _target = _book;
}

void BookMarker::OnFrame() {
    // The pointer only shows the way and no report holds it: a run that draws nothing leaves it.
    if (!_target || !platform::IsDrawn(GetScene())) return;
    platform::Transform& t = GetTransform();
    platform::Vec3 to = _target->Position() - t.Position();
    // Dropping the height keeps the pointer level: an offset of (3, 2, 4) becomes (3, 0, 4),
    // direction (0.6, 0, 0.8).
    to.y = 0.0f;
    const platform::Vec3 direction = platform::NormalizedOrZero(to);
    // A target straight above or below leaves no direction, so the last rotation stays.
    if (direction == platform::Vec3(0.0f)) return;
    t.SetRotation(platform::LookRotation(direction));
}

void BookMarker::OnDestroy() {
    if (!_subscribed) return;
    if (_ghost) _ghost->OnDying.Unsubscribe(this, &BookMarker::TurnOffMarker);
    if (_bookDeactivator)
        _bookDeactivator->OnBookDisappearing.Unsubscribe(this, &BookMarker::ChangeMarkerTarget);
    _subscribed = false;
}

void BookMarker::ChangeMarkerTarget(BookDeactivating& /*bookDeactivator*/) {
    // With no ghost the target becomes null, and OnFrame then returns early.
    _target = _ghost ? &_ghost->GetTransform() : nullptr;
}

void BookMarker::TurnOffMarker(UnitInfo& /*info*/) { Object().SetActive(false); }

}  // namespace game
