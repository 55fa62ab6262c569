#include "books/RegisterBooks.h"
#include "books/BooksReport.h"
#include "platform/animation/AnimatorUse.h"

#include "books/BookAxis.h"
#include "books/BookCollisionHandler.h"
#include "books/BookDeactivating.h"
#include "books/BookMarker.h"
#include "books/BookTaker.h"
#include "books/PickedBookOrbit.h"
#include "books/UIBooksHandler.h"
#include "platform/data/ComponentRegistry.h"

namespace game {

void RegisterBooks(platform::ComponentRegistry& registry) {
    registry.Register<BookCollisionHandler>("BookCollisionHandler");
    registry.Register<BookDeactivating>("BookDeactivating");
    registry.Register<BookMarker>("BookMarker");
    registry.Register<BookTaker>("BookTaker");
    registry.Register<BookAxis>("BookAxis");
    registry.Register<PickedBookOrbit>("PickedBookOrbit");
    registry.Register<UIBooksHandler>("UIBooksHandler");
    // Followed unchecked once a book is taken or vanishes; a book whose handler the taker
    // does not list can never be taken, so its level cannot be won.
    registry.NeedReferences("BookCollisionHandler", {"_book"});
    registry.NeedReferences("BookDeactivating",
                            {"_animator", "_ambientEffect", "_explosionEffect", "_book"});
    registry.NeedReferences("BookMarker", {"_bookHandler", "_bookDeactivator"});
    registry.NeedReferences("BookTaker", {"_booksCollisionHandlers"});
    // The names a component sends to an animator that lacks them refuse the level (one fault
    // per name), and so does a listed book the orbit could bring back no copy of.
    platform::RequireAnimatorParameters<BookDeactivating>(registry, "BookDeactivating");
    platform::RequireAnimatorParameters<BookAxis>(registry, "BookAxis");
    platform::RequireAnimatorParameters<PickedBookOrbit>(registry, "PickedBookOrbit");
    registry.AddValueCheck("PickedBookOrbit", [](const platform::Component& values, auto& problems) {
        static_cast<const PickedBookOrbit&>(values).CopyProblems(problems);
    });
    // What the level report says about this folder's components.
    AddBooksReport(registry);
}

}  // namespace game
