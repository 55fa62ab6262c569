#include "books/RegisterBooks.h"

#include "books/BookAxis.h"
#include "books/BookCollisionHandler.h"
#include "books/BookDeactivating.h"
#include "books/BookMarker.h"
#include "books/BookTaker.h"
#include "books/Ghost.h"
#include "books/PickedBookOrbit.h"
#include "books/UIBooksHandler.h"
#include "platform/data/ComponentRegistry.h"

namespace game {

void RegisterBooks(platform::ComponentRegistry& registry) {
    registry.Register<BookCollisionHandler>("BookCollisionHandler");
    registry.Register<BookDeactivating>("BookDeactivating");
    registry.Register<BookMarker>("BookMarker");
    registry.Register<BookTaker>("BookTaker");
    registry.Register<Ghost>("Ghost");
    registry.Register<BookAxis>("BookAxis");
    registry.Register<PickedBookOrbit>("PickedBookOrbit");
    registry.Register<UIBooksHandler>("UIBooksHandler");
}

}  // namespace game
