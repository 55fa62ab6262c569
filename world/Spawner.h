#pragma once
// Puts the level's actors in place once the maze exists, inside OnCreatingMaze and before the
// navigation bake: one book into each book chunk, a guarded book for every ghost (never its
// own), the player into the first chunk and each ghost into the chunk of the book it guards;
// placed ghosts are activated one second later. Every choice is a draw from the level-seeded
// generator, in a fixed order: books (per book chunk: book, row, column, row offset, column
// offset), guards (per ghost, one draw per candidate tried), units (per chunk, one draw per
// unit tried, plus row and column for a placed ghost), then the coin packs (per book chunk: the
// pack size, two draws per start cell tried, one per growth step with candidates, then one
// heading per coin created).
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace game {

class Book;
class Coin;
class MazeGenerator;
class UnitInfo;

class Spawner : public platform::Component {
public:
    // A maze cell's index, used by coin spawning.
    struct ElementIndexes {
        int Z = 0;  // row
        int X = 0;  // column
        ElementIndexes(int z, int x) : Z(z), X(x) {}
        bool operator==(const ElementIndexes&) const = default;
    };

    // Out of line: the references name types this header only declares.
    Spawner();
    ~Spawner() override;

    void DeclareFields(platform::FieldVisitor& v) override;
    // Subscribes to the maze generator's OnCreatingMaze (never unsubscribes).
    void OnCreate() override;

    // A limit of the scene data that placement relies on, broken: the field to change, its
    // offending value and what it must be.
    struct Problem {
        const char* field;
        std::string value;
        std::string expected;
    };
    // Checks the scene-set values (the loader refuses a level that breaks any): a maze
    // generator of the level, not a template; at least one unit; at least three books, each
    // with an Owner; every ghost of _units with an EnemyAI, inactive in the scene data, and
    // owning the first book of its list.
    std::vector<Problem> SceneDataProblems() const;

    const platform::RefList<UnitInfo>& Units() const { return _units; }
    const platform::RefList<Book>& Books() const { return _books; }
    // The coin packs placed in this level: one per book chunk, in chunk order, each the maze
    // cell indices [Z, X] of its coins in pack order.
    const std::vector<std::vector<ElementIndexes>>& CoinPacks() const { return _coinPacks; }

    // Attempts at a pack of the drawn size before the longest walk found is taken instead.
    static constexpr int kMaxPackAttempts = 64;
    // Start cells drawn in one attempt before it is given up (every cell holding a book).
    static constexpr int kMaxStartCellDraws = 64;

private:
    friend struct SpawnerProbe;  // lets tests run the steps one by one

    void Spawn();
    void SpawnBooks();
    void SetRandomBooksToGhosts();
    void SpawnUnits();
    void SpawnCoins();
    // True when something on _obstacleLayer lies between the two floor points, half a unit up.
    bool ObstacleOnTheWay(const platform::Vec3& startPos, const platform::Vec3& finishPos);
    // The object's x and z angles with a heading drawn in [0, 360].
    static platform::Quat GetRandomRotationInY(const platform::Transform& obj);
    // Waits `sec` seconds of game time, then activates `obj`; started on the spawner, so it
    // ends with the spawner's object.
    platform::Routine ActivateAfterSeconds(platform::Ref<platform::SceneObject> obj, float sec);

    platform::Ref<MazeGenerator> _mazeGenerator;
    platform::RefList<UnitInfo> _units;
    platform::RefList<Book> _books;
    // Coin spawning's scene-set fields.
    platform::Ref<Coin> _coinTemplate;
    platform::Ref<platform::Transform> _coinsContainer;
    platform::Ref<platform::Transform> _coinsEffectPool;
    platform::LayerMask _bookLayer;      // book colliders, for coin spawning
    platform::LayerMask _obstacleLayer;  // what blocks a coin pack
    std::vector<std::vector<ElementIndexes>> _coinPacks;
};

}  // namespace game
