/*
 * Writes two report sections from the live scene without changing it: one entry per book, and the
 * state of the orbit. Each writer returns false when the scene has nothing for its section, and
 * true after filling the node it was given. Both look up inactive components too, so books or an
 * orbit that were switched off still appear.
 */
#include "books/BooksReport.h"

#include <vector>

#include "books/BookAxis.h"
#include "books/BookDeactivating.h"
#include "books/PickedBookOrbit.h"
#include "maze/MazeGenerator.h"
#include "platform/core/Scene.h"
#include "platform/data/ComponentRegistry.h"
#include "units/Book.h"
#include "units/UnitInfo.h"

namespace game {

namespace {

using platform::ReportNode;
using platform::Scene;

// The index of the chunk a book was placed in, or null.
void ChunkIndex(ReportNode out, const MazeGenerator* generator, const Chunk* chunk) {
    // Null is written first, so the returns below and a search without a match all leave a valid
    // entry.
    out = nullptr;
    if (!generator || !chunk) return;
    const std::vector<Chunk>& chunks = generator->Chunks();
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        // The match is by address, so the book's pointer has to point into the generator's own
        // vector; an equal chunk elsewhere does not count.
        if (&chunks[i] == chunk) {
            out = i;
            return;
        }
    }
}

bool BookVanished(const Book& book) {
    const BookDeactivating* deactivating = book.Object().GetComponent<BookDeactivating>();
    return deactivating && deactivating->Vanished();
}

bool WriteBooks(const Scene& scene, ReportNode out) {
    const auto books = scene.FindComponents<Book>(/*includeInactive=*/true);
    if (books.empty()) return false;
    const MazeGenerator* generator = scene.FindComponent<MazeGenerator>();
    for (const Book* book : books) {
        const UnitInfo* owner = book->Owner.Get();
        ReportNode b = out.Append();
        b["id"] = book->Object().Id();
        b["position"] = book->GetTransform().Position();
        ChunkIndex(b["chunk"], generator, book->OriginChunk);
        b["owner"].SetId(book->Owner.TargetObject());
        b["defaultOwner"].SetId(book->DefaultOwner.TargetObject());
        b["keeper"].SetId(book->Keeper.TargetObject());
        // A book without an owner counts as not taken.
        b["taken"] = owner != nullptr && owner->isPlayer;
        b["vanished"] = BookVanished(*book);
    }
    return true;
}

// The book orbit: how many copies were placed and the stage of every ring place, in order.
bool WriteOrbit(const Scene& scene, ReportNode out) {
    const PickedBookOrbit* orbit = scene.FindComponent<PickedBookOrbit>(/*includeInactive=*/true);
    if (!orbit) return false;
    out["copies"] = orbit->PickedBooks().size();
    ReportNode stages = out["stages"].MakeList();
    for (const platform::Ref<BookAxis>& axis : orbit->BookAxes()) {
        if (axis) {
            stages.Append() = StageName(axis->CurrentStage);
        } else {
            // An empty place still gets an entry, so that an entry's position in the list stays
            // the place's index.
            stages.Append();
        }
    }
    return true;
}

}  // namespace

void AddBooksReport(platform::ComponentRegistry& registry) {
    registry.AddReportSection("books", &WriteBooks);
    registry.AddReportSection("orbit", &WriteOrbit);
}

}  // namespace game
