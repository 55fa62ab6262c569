#pragma once
// A pointer in the level that turns about the vertical axis towards its book while the book
// lies in the maze, towards the book's ghost once the book has vanished, and switches itself
// off when that ghost dies. It never moves itself.
#include "books/BookCollisionHandler.h"
#include "books/BookDeactivating.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "units/UnitInfo.h"

namespace game {

class BookMarker : public platform::Component {
public:
    void DeclareFields(platform::FieldVisitor& v) override;
    // Finds the ghost (the Owner of the trigger's book) and subscribes to its death and to
    // the book's disappearance; points at the book.
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

    // Listener of OnBookDisappearing: points at the ghost from now on.
    void ChangeMarkerTarget(BookDeactivating& bookDeactivator);
    // Listener of the ghost's OnDying: switches the marker's object off.
    void TurnOffMarker(UnitInfo& info);

    platform::Transform* Target() const { return _target.Get(); }
    UnitInfo* Ghost() const { return _ghost.Get(); }

private:
    platform::Ref<platform::Transform> _book;
    platform::Ref<BookCollisionHandler> _bookHandler;
    platform::Ref<BookDeactivating> _bookDeactivator;
    platform::Ref<UnitInfo> _ghost;
    platform::Ref<platform::Transform> _target;
    bool _subscribed = false;
};

}  // namespace game
