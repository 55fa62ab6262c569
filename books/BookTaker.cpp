/*
 * Handles the hand-over inside the trigger's event: TakeBook first moves the book to the player,
 * then drops the trigger from the list, and only then tests whether the list is empty. That order
 * matters, because the list also serves as the count of books still to be found.
 */
#include "books/BookTaker.h"

#include <algorithm>

#include "books/BookCollisionHandler.h"
#include "books/UIBooksHandler.h"
#include "platform/core/Scene.h"
#include "platform/core/EventLog.h"
#include "platform/core/SceneObject.h"
#include "settings/PlayerOptions.h"
#include "units/Book.h"
#include "units/PlayerController.h"
#include "units/UnitInfo.h"

namespace game {

void BookTaker::DeclareFields(platform::FieldVisitor& v) {
    v("_booksCollisionHandlers", _booksCollisionHandlers);
    v("_booksUI", _booksUI);
}

void BookTaker::OnStart() {
    _playerInfo = GetComponent<UnitInfo>();
    _playerMover = GetComponent<PlayerController>();
    for (auto& handler : _booksCollisionHandlers) {
        if (handler) handler->OnTakingBook.Subscribe(this, &BookTaker::TakeBook);
    }
}

void BookTaker::OnDestroy() {
    for (auto& handler : _booksCollisionHandlers) {
        if (handler) handler->OnTakingBook.Unsubscribe(this, &BookTaker::TakeBook);
    }
}

void BookTaker::TakeBook(BookCollisionHandler& handler) {
    Book* book = handler.Book();
    if (book && _playerInfo) {
        // Read before the book changes hands, so the log entry names the previous holder; a book
        // without an owner logs an empty id.
        const UnitInfo* from = book->Owner.Get();
        platform::LogEvent(GetScene(), "bookTaken",
                           {{"book", book->Object().Id()},
                            {"from", from ? from->Object().Id() : std::string()}});
        _playerInfo->Books.push_back(platform::Ref<Book>(book));
        _playerInfo->BoundBooksWithOwner();
    }

    auto& items = _booksCollisionHandlers.Items();
    // Entries are matched by the trigger's address. With three listed, the third distinct pick-up
    // erases the last entry, and the test below then switches the speeds.
    auto it = std::find_if(items.begin(), items.end(),
                           [&](const platform::Ref<BookCollisionHandler>& r) { return r.Get() == &handler; });
    if (it != items.end()) items.erase(it);

    if (_playerMover && _booksCollisionHandlers.empty()) {
        const PlayerOptions& options = GetScene().Service<PlayerOptions>();
        _playerMover->PlayerMovementSpeed(options.PlayerMovementSpeedWithAllBooks);
        _playerMover->RotationSpeed(options.PlayerRotationSpeedWithAllBooks);
    }
    if (_booksUI && book) _booksUI->SetBookIcon(book->BookSprite);
}

}  // namespace game
