#pragma once
// The pick-up trigger of a book. When a collider tagged with the player's tag enters it, it
// raises OnTakingBook once with itself and then deactivates its own scene object, so the book
// cannot be taken twice. The book's model and its deactivation sit on other objects, which stay
// active while the vanishing runs.
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "units/Book.h"

namespace game {

class BookCollisionHandler;

// Subscriber type of OnTakingBook: takes the handler whose book was touched.
using TakeBook = std::function<void(BookCollisionHandler&)>;

class BookCollisionHandler : public platform::Component {
public:
    // Raised once, when the player touches the book. Subscribers in the level, in order: the
    // book's BookDeactivating (subscribed when it is created), then BookTaker and Ghost
    // (subscribed in their start hooks, in the order those run).
    platform::Event<BookCollisionHandler&> OnTakingBook;

    void DeclareFields(platform::FieldVisitor& v) override;
    void OnTriggerEnter(platform::Collider& other) override;

    // The book this trigger belongs to (null only in broken scene data).
    game::Book* Book() const { return _book.Get(); }
    const std::string& PlayerTag() const { return _playerTag; }

private:
    platform::Ref<game::Book> _book;
    std::string _playerTag;
};

}  // namespace game
