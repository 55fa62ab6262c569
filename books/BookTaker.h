#pragma once
// The player's side of a pick-up. At start it subscribes to the pick-up trigger of every book
// of the level; a touched book joins the player's Books and leaves its ghost's, and the last
// book of the level switches the player to the all-books walking and turning speeds. The book
// bar, when there is one, shows each taken book's icon.
#include "platform/core/Component.h"
#include "books/UIBooksHandler.h"
#include "platform/core/Ref.h"

namespace game {

class BookCollisionHandler;
class PlayerController;
class UnitInfo;

class BookTaker : public platform::Component {
public:
    void DeclareFields(platform::FieldVisitor& v) override;
    // Takes the UnitInfo and PlayerController of its own object and subscribes TakeBook to
    // every listed trigger.
    void OnStart() override;
    void OnDestroy() override;

    // The listener of OnTakingBook: the book changes hands (logged as bookTaken) and leaves
    // the list of books still lying; the all-books speeds follow when the list runs empty.
    void TakeBook(BookCollisionHandler& handler);

    // The triggers of the books not yet taken.
    const platform::RefList<BookCollisionHandler>& BooksCollisionHandlers() const {
        return _booksCollisionHandlers;
    }

private:
    platform::RefList<BookCollisionHandler> _booksCollisionHandlers;
    platform::Ref<UIBooksHandler> _booksUI;  // may be absent
    UnitInfo* _playerInfo = nullptr;
    PlayerController* _playerMover = nullptr;  // may be absent
};

}  // namespace game
