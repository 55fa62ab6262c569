/*
 * Fills a freshly built maze in four steps run from one event: books are laid out, ghosts are
 * given books to guard, units are placed, then coins. The order carries the data: book placement
 * sets each chunk's ContainedBook, the guard step sets BookToDefend, and unit placement matches
 * the two. Coins come after the books because start cells are tested against the book layer. All
 * four steps draw from the same random generator, so adding, removing or reordering a draw can
 * change everything drawn after it.
 */
#include "world/Spawner.h"

#include <algorithm>
#include <vector>

#include "ai/EnemyAI.h"
#include "maze/MazeGenerator.h"
#include "platform/core/EventLog.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "settings/MazeOptions.h"
#include "units/Book.h"
#include "units/UnitInfo.h"
#include "world/Coin.h"

namespace game {

namespace {
constexpr float kActivationDelaySeconds = 1.0f;  // a placed ghost wakes this long after placement
constexpr float kBookClearingRadius = 0.5f;      // world units of walls opened around a book
constexpr std::size_t kMinimumBooks = 3;          // one for each book chunk
constexpr float kStartCellBookRadius = 0.2f;     // world units: a book at a cell's centre
constexpr float kCoinHeight = 0.5f;              // world units above the cell's floor
constexpr float kObstacleRayHeight = 0.5f;       // world units: the pack's step test runs there

// Null references stay in the result as null pointers, so its size and order match the source list
// and callers have to test each item.
template <class T>
std::vector<T*> Targets(const platform::RefList<T>& list) {
    std::vector<T*> out;
    out.reserve(list.size());
    for (const platform::Ref<T>& r : list) out.push_back(r.Get());
    return out;
}

// The index must lie inside the list, so callers test for an empty list first. Erasing makes
// repeated draws work without replacement: index 1 of {A, B, C} returns B and leaves {A, C}.
template <class T>
T* TakeAt(std::vector<T*>& items, int index) {
    T* item = items[static_cast<std::size_t>(index)];
    items.erase(items.begin() + index);
    return item;
}

// Only x and z come from the target, so the height set in the scene survives and the target's y is
// ignored.
void MoveKeepingHeight(platform::Transform& t, const platform::Vec3& target) {
    t.SetPosition(platform::Vec3(target.x, t.Position().y, target.z));
}
}  // namespace

Spawner::Spawner() = default;
Spawner::~Spawner() = default;

void Spawner::DeclareFields(platform::FieldVisitor& v) {
    v("_mazeGenerator", _mazeGenerator);
    v("_units", _units);
    v("_books", _books);
    v("_coinTemplate", _coinTemplate);
    v("_coinsContainer", _coinsContainer);
    v("_coinsEffectPool", _coinsEffectPool);
    v("_bookLayer", _bookLayer);
    v("_obstacleLayer", _obstacleLayer);
}

// Collects all the broken limits in one pass instead of stopping at the first. The checks on
// single books and units pass over null entries, which still count towards the list sizes.
std::vector<Spawner::Problem> Spawner::SceneDataProblems() const {
    std::vector<Problem> problems;
    if (_books.size() < kMinimumBooks)
        problems.push_back({"_books", std::to_string(_books.size()) + " books",
                            "at least " + std::to_string(kMinimumBooks) +
                                " books, one for each book chunk"});
    // A level whose maze is a template builds no maze, and one with nobody to place has
    // nothing to play: neither can be played.
    if (_mazeGenerator && _mazeGenerator->Object().IsTemplate())
        problems.push_back({"_mazeGenerator", _mazeGenerator->Object().Id(),
                            "the maze of the level (an object of \"objects\", not a template)"});
    if (_units.empty())
        problems.push_back({"_units", "[]", "the player and the ghosts to place"});
    for (const platform::Ref<Book>& book : _books) {
        if (book && !book->Owner)
            problems.push_back({"_books", book->Object().Id(), "a book with an Owner"});
    }
    for (const platform::Ref<UnitInfo>& unit : _units) {
        if (!unit || unit->isPlayer) continue;
        const std::string& id = unit->Object().Id();
        if (!unit->GetComponent<EnemyAI>())
            problems.push_back({"_units", id, "a ghost with an EnemyAI component"});
        if (unit->Object().ActiveSelf())
            problems.push_back({"_units", id,
                                "a ghost that is inactive in the scene data (placement "
                                "activates it)"});
        // SetRandomBooksToGhosts takes Books[0] as the ghost's own book, while its test for mutual
        // pairs goes through Owner; both links have to agree.
        if (unit->haveBook() && unit->Books[0] && unit->Books[0]->Owner.Get() != unit.Get())
            problems.push_back({"_units", id,
                                "a ghost whose first book (" + unit->Books[0]->Object().Id() +
                                    ") names it as Owner"});
    }
    return problems;
}

void Spawner::OnCreate() {
    if (_mazeGenerator) _mazeGenerator->OnCreatingMaze.Subscribe(this, &Spawner::Spawn);
}

void Spawner::Spawn() {
    SpawnBooks();
    SetRandomBooksToGhosts();
    SpawnUnits();
    SpawnCoins();
}

// Draws one book without replacement for each book chunk, moves it near a random cell of the spawn
// block and opens the walls around it.
void Spawner::SpawnBooks() {
    if (_books.empty() || !_mazeGenerator) return;
    std::vector<Book*> remaining = Targets(_books);
    const float half = _mazeGenerator->CellSize * 0.5f;
    for (Chunk& chunk : _mazeGenerator->Chunks()) {
        if (!chunk.BookSpawn) continue;
        // The loader refuses fewer books than book chunks; never index an empty list.
        if (remaining.empty()) break;
        Book* book = TakeAt(remaining, platform::Random::Range(0, static_cast<int>(remaining.size())));

        // The block is indexed by its own size: the maze may have clamped the spawn radius.
        const int rows = chunk.SpawnPositions.Rows();
        const int cols = chunk.SpawnPositions.Cols();
        const int r = platform::Random::Range(0, rows);
        const int c = platform::Random::Range(0, cols);
        const platform::Vec3 p = chunk.SpawnPositions.at(r, c);

        // The book is shifted half a cell along each axis, only towards a row or column that
        // exists in the block. With CellSize 4 and three rows, row 0 offers only +2, row 2 only
        // -2, and row 1 both; a block with a single row offers nothing and dz is 0.
        std::vector<float> rowOffsets, colOffsets;
        if (r > 0) rowOffsets.push_back(-half);
        if (r < rows - 1) rowOffsets.push_back(half);
        if (c > 0) colOffsets.push_back(-half);
        if (c < cols - 1) colOffsets.push_back(half);
        // The generator is called even when the list is empty and the index goes unused, so each
        // placed book makes the same series of calls.
        const int dzIndex = platform::Random::Range(0, static_cast<int>(rowOffsets.size()));
        const float dz = rowOffsets.empty() ? 0.0f : rowOffsets[static_cast<std::size_t>(dzIndex)];
        const int dxIndex = platform::Random::Range(0, static_cast<int>(colOffsets.size()));
        const float dx = colOffsets.empty() ? 0.0f : colOffsets[static_cast<std::size_t>(dxIndex)];

        // Tested after the draws, so a null entry uses up its chunk's turn and makes the same
        // generator calls as a real book.
        if (!book) continue;
        MoveKeepingHeight(book->GetTransform(), platform::Vec3(p.x + dx, 0.0f, p.z + dz));
        chunk.ContainedBook = book;
        book->OriginChunk = &chunk;
        // Has to follow the move, because the clearing is centred on the book's new position.
        _mazeGenerator->DestroyWallsInRange(book->GetTransform().Position(), kBookClearingRadius);
    }
}

// Goes through the ghosts in list order and gives each a random book from those still unguarded. A
// ghost without a book of its own, or one whose candidates are all refused, keeps its BookToDefend
// as it was.
void Spawner::SetRandomBooksToGhosts() {
    std::vector<Book*> remaining = Targets(_books);
    const std::size_t total = remaining.size();

    for (const platform::Ref<UnitInfo>& unitRef : _units) {
        UnitInfo* unit = unitRef.Get();
        if (!unit || unit->isPlayer) continue;
        EnemyAI* ghost = unit->GetComponent<EnemyAI>();
        if (!ghost) continue;
        if (!unit->haveBook() || remaining.empty()) continue;
        Book* own = unit->Books[0].Get();

        // Refused books leave only this copy, so they remain available to later ghosts.
        std::vector<Book*> candidates = remaining;
        Book* chosen = nullptr;
        while (!candidates.empty()) {
            Book* b = TakeAt(candidates, platform::Random::Range(0, static_cast<int>(candidates.size())));
            if (!b || b == own || b->Keeper) continue;
            const std::size_t n = remaining.size();
            // The mutual-pair test is waived for the first pick, when this step has paired nobody
            // yet, and for the last book, when there is no other to wait for. With three books n
            // goes 3, 2, 1, so only the second pick is tested.
            if (n == total || n == 1) {
                chosen = b;
                break;
            }
            // A mutual pair (each guarding the other's book) is refused while more books wait.
            EnemyAI* owner = b->Owner ? b->Owner->GetComponent<EnemyAI>() : nullptr;
            // Example: ghost A already guards B's book. When B draws A's book, the owner is A and
            // its BookToDefend is B's own book, so the draw is refused and B tries another.
            if (!owner || !owner->BookToDefend || !own ||
                owner->BookToDefend.Get() != &own->GetTransform()) {
                chosen = b;
                break;
            }
        }
        if (!chosen) continue;
        ghost->BookToDefend = &chosen->GetTransform();
        chosen->Keeper = unit;
        remaining.erase(std::find(remaining.begin(), remaining.end(), chosen));
    }
}

// Gives each chunk at most one unit, trying the unplaced ones in random order until one fits. A
// ghost fits only the chunk that holds the book it guards, the player only a chunk without a book
// spawn. A unit that fits nowhere keeps its scene position, and a ghost among them is not
// activated here.
void Spawner::SpawnUnits() {
    if (_units.empty() || !_mazeGenerator) return;
    std::vector<UnitInfo*> remaining = Targets(_units);
    for (Chunk& chunk : _mazeGenerator->Chunks()) {
        if (remaining.empty()) break;
        // A unit that does not fit this chunk is dropped from the copy only and is tried again for
        // the next chunk.
        std::vector<UnitInfo*> candidates = remaining;
        while (!candidates.empty()) {
            UnitInfo* unit = TakeAt(candidates, platform::Random::Range(0, static_cast<int>(candidates.size())));
            if (!unit) continue;
            if (!unit->isPlayer) {
                EnemyAI* ghost = unit->GetComponent<EnemyAI>();
                if (!chunk.BookSpawn || !chunk.ContainedBook || !ghost ||
                    ghost->BookToDefend.Get() != &chunk.ContainedBook->GetTransform())
                    continue;
                const int r = platform::Random::Range(0, chunk.SpawnPositions.Rows());
                const int c = platform::Random::Range(0, chunk.SpawnPositions.Cols());
                MoveKeepingHeight(unit->GetTransform(), chunk.SpawnPositions.at(r, c));
                StartRoutine(ActivateAfterSeconds(&unit->Object(), kActivationDelaySeconds));
            } else {
                if (chunk.BookSpawn) continue;
                if (chunk.MazeCells.Empty() || !chunk.MazeCells.at(0, 0)) continue;
                MoveKeepingHeight(unit->GetTransform(),
                                  chunk.MazeCells.at(0, 0)->GetTransform().Position());
            }
            remaining.erase(std::find(remaining.begin(), remaining.end(), unit));
            break;
        }
    }
}

// Grows one pack per chunk as a random walk over neighbouring cells, then clones a coin onto the
// cells of the walk. Chunk 0 is skipped, so _coinPacks[k] belongs to chunk k + 1.
void Spawner::SpawnCoins() {
    _coinPacks.clear();
    if (!_mazeGenerator || !_coinTemplate) return;
    platform::PhysicsWorld& physics = GetScene().Service<platform::PhysicsWorld>();
    std::vector<platform::Collider*> hits;
    const MazeOptions& layout = GetScene().Service<MazeOptions>();
    const int minSize = layout.MinCoinsInPack;
    const int maxSize = layout.MaxCoinsInPack;
    std::vector<Chunk>& chunks = _mazeGenerator->Chunks();
    for (std::size_t i = 1; i < chunks.size(); ++i) {
        Chunk& chunk = chunks[i];
        Grid2D<MazeCell*>& cells = chunk.MazeCells;
        const int ch = cells.Rows();
        const int cw = cells.Cols();
        // The row and column facing the middle of the maze are left out.
        const int r0 = chunk.VerticalLocation == VerticalLocations::top ? 1 : 0;
        // Both ranges exclude their upper bound. In a chunk of 5 by 5 cells, top right uses rows 1
        // to 4 and columns 1 to 4, bottom left rows 0 to 3 and columns 0 to 3.
        const int r1 = chunk.VerticalLocation == VerticalLocations::bottom ? ch - 1 : ch;
        const int c0 = chunk.HorizontalLocation == HorizontalLocations::right ? 1 : 0;
        const int c1 = chunk.HorizontalLocation == HorizontalLocations::left ? cw - 1 : cw;
        // The upper bound is exclusive, so the + 1 lets a pack reach maxSize.
        const int size = platform::Random::Range(minSize, maxSize + 1);
        // A top chunk with a single row has r0 = 1 and r1 = 1, leaving no cell to draw. The empty
        // pack keeps the list aligned with the chunks.
        if (r0 >= r1 || c0 >= c1) {
            _coinPacks.emplace_back();
            continue;
        }
        auto inPack = [](const std::vector<ElementIndexes>& pack, int z, int x) {
            return std::find(pack.begin(), pack.end(), ElementIndexes(z, x)) != pack.end();
        };

        std::vector<ElementIndexes> pack;
        std::vector<ElementIndexes> longest;
        std::vector<ElementIndexes> candidates;
        for (int attempt = 0; attempt < kMaxPackAttempts; ++attempt) {
            pack.clear();
            int z = 0, x = 0;
            bool started = false;
            for (int draw = 0; draw < kMaxStartCellDraws && !started; ++draw) {
                z = platform::Random::Range(r0, r1);
                x = platform::Random::Range(c0, c1);
                MazeCell* cell = cells.at(z, x);
                physics.OverlapSphere(cell->GetTransform().Position(), kStartCellBookRadius, _bookLayer, hits);
                // A cell that already has a coin is accepted even with a book in range; the
                // placing loop then adds no second coin there.
                started = hits.empty() || cell->Coin != nullptr;
            }
            if (!started) continue;
            pack.emplace_back(z, x);
            // Each step goes on from the last cell, not from any cell of the pack, so the walk
            // ends once that cell has no usable neighbour. Size 4 means the start cell plus three
            // steps; a size of 1 or less still yields the start cell.
            for (int step = 0; step < size - 1; ++step) {
                candidates.clear();
                const platform::Vec3 here = cells.at(z, x)->GetTransform().Position();
                auto consider = [&](int nz, int nx) {
                    MazeCell* next = cells.at(nz, nx);
                    // The ray is cast last, only for cells that pass the cheaper tests.
                    if (next->Coin || inPack(pack, nz, nx)) return;
                    if (ObstacleOnTheWay(here, next->GetTransform().Position())) return;
                    candidates.emplace_back(nz, nx);
                };
                // The order of these four calls matters: the draw picks by position in candidates,
                // so swapping them gives different packs from the same seed.
                if (z + 1 < r1) consider(z + 1, x);
                if (x + 1 < c1) consider(z, x + 1);
                if (z - 1 >= r0) consider(z - 1, x);
                if (x - 1 >= c0) consider(z, x - 1);
                if (candidates.empty()) break;
                const ElementIndexes next =
                    candidates[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(candidates.size())))];
                z = next.Z;
                x = next.X;
                pack.push_back(next);
            }
            if (static_cast<int>(pack.size()) >= size) break;
            // Kept in case no attempt reaches the size: the first of the longest walks.
            if (pack.size() > longest.size()) longest = pack;
            // Emptied so that, after the loop, an empty pack means no attempt reached the size.
            pack.clear();
        }
        // The longest walk is empty too when no attempt found a start cell; the chunk then gets an
        // empty pack.
        if (pack.empty()) pack = longest;

        std::vector<ElementIndexes> placed;
        for (const ElementIndexes& e : pack) {
            MazeCell* cell = cells.at(e.Z, e.X);
            if (cell->Coin) continue;
            platform::SceneObject& clone = GetScene().Instantiate(
                _coinTemplate->Object(), _coinsContainer.Get(),
                cell->GetTransform().Position() + platform::Vec3(0.0f, kCoinHeight, 0.0f),
                GetRandomRotationInY(_coinTemplate->GetTransform()));
            Coin* coin = clone.GetComponent<Coin>();
            cell->Coin = coin;
            if (coin) coin->EffectsPool(_coinsEffectPool.Get());
            // Stored as indices into the whole maze: with FirstRow 5 and FirstCol 10, chunk cell
            // (2, 1) becomes (7, 11).
            placed.emplace_back(chunk.FirstRow + e.Z, chunk.FirstCol + e.X);
        }
        _coinPacks.push_back(std::move(placed));
    }
}

bool Spawner::ObstacleOnTheWay(const platform::Vec3& startPos, const platform::Vec3& finishPos) {
    const platform::Vec3 a = startPos + platform::Vec3(0.0f, kObstacleRayHeight, 0.0f);
    const platform::Vec3 b = finishPos + platform::Vec3(0.0f, kObstacleRayHeight, 0.0f);
    const platform::Vec3 d = b - a;
    const float distance = glm::length(d);
    // Coinciding points have no direction, and the division below would be by zero.
    if (distance <= 0.0f) return false;
    // Limiting the ray to the distance keeps obstacles beyond the target cell from counting.
    return GetScene().Service<platform::PhysicsWorld>().Raycast(a, d / distance, distance, _obstacleLayer);
}

platform::Quat Spawner::GetRandomRotationInY(const platform::Transform& obj) {
    const platform::Vec3 angles = obj.EulerAngles();
    return platform::EulerToRotation(platform::Vec3(angles.x, platform::Random::Range(0.0f, 360.0f), angles.z));
}

platform::Routine Spawner::ActivateAfterSeconds(platform::Ref<platform::SceneObject> obj,
                                                float sec) {
    co_await platform::WaitSeconds{sec};
    // Tested after the wait, since the object may have gone in the meantime.
    if (!obj) co_return;
    obj->SetActive(true);
    platform::LogEvent(GetScene(), "unitActivated", {{"unit", obj->Id()}});
}

}  // namespace game
