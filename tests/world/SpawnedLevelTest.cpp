// The shipped level's actors: placement limits refused at load, placement itself, the cells
// around each book refreshed through their own collider, which nothing else sees.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/RegisterGame.h"
#include "maze/MazeCell.h"
#include "maze/MazeGenerator.h"
#include "platform/core/Scene.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/Faults.h"
#include "platform/data/SceneLoader.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/store/Prefs.h"
#include "units/Book.h"
#include "units/UnitInfo.h"
#include "world/Spawner.h"

namespace {

using nlohmann::json;

// Returns a parsed document instead of text so that each test can edit its own copy before
// loading. Parsing throws if the file is missing or malformed.
json ShippedLevel() {
    std::ifstream in(std::string(HS_SOURCE_DIR) + "/data/level.json");
    return json::parse(in);
}

// The object with this id, anywhere in the objects or templates.
json& Find(json& document, const std::string& id) {
    // A std::function gives the lambda a name it can call itself by; it captures that name by
    // reference. The walk is depth first and stops at the first match.
    std::function<json*(json&)> walk = [&](json& list) -> json* {
        for (json& o : list) {
            // The default covers objects that have no id, which would otherwise make the lookup
            // throw.
            if (o.value("id", "") == id) return &o;
            // Checked first because operator[] on a non-const json object would insert a null
            // "children" entry into the document.
            if (o.contains("children"))
                if (json* found = walk(o["children"])) return found;
        }
        return nullptr;
    };
    json* found = walk(document["objects"]);
    // Templates are searched only when no object matches, so an object wins if both hold the same
    // id.
    if (!found) found = walk(document["templates"]);
    // Throwing makes a renamed id fail the test at once, instead of letting an edit silently
    // change nothing.
    if (!found) throw std::runtime_error("no object " + id);
    // The result refers into the document, so callers edit it in place. Adding to or erasing from
    // the array that holds it can invalidate the reference.
    return *found;
}
// Returns the first component of the type, by reference, so that assigning to its fields changes
// the document.
json& ComponentOf(json& object, const std::string& type) {
    for (json& c : object["components"])
        if (c["type"] == type) return c;
    throw std::runtime_error("no component " + type);
}

// Counts the trigger entries reported to the object it sits on.
class TriggerProbe : public platform::Component {
public:
    // Static, since the loader creates the probes and the test holds no pointer to them. The count
    // is shared by every probe and outlives each level, so a test must reset it before loading.
    static inline int entries = 0;
    void OnTriggerEnter(platform::Collider&) override { ++entries; }
};

struct Level {
    platform::ComponentRegistry registry;
    platform::Scene scene;
    platform::Faults faults;
    bool loaded = false;

    explicit Level(const json& document) {
        platform::Prefs::ClearMemory();
        game::RegisterGame(registry);
        // Registered beside the game's own types so that a document can name the probe as a
        // component; documents that don't name it are unaffected.
        registry.Register<TriggerProbe>("TriggerProbe");
        platform::SceneLoader loader(registry);
        // The edited document is turned back into text, so it passes through the same LoadText
        // path as the file would.
        loaded = loader.LoadText(document.dump(), "level.json", scene, {}, faults);
        if (loaded) scene.Frame(0.02f);
    }
    template <class T>
    T& Get(const std::string& id) {
        // Both lookups are dereferenced unchecked: the id must exist in a loaded scene and its
        // object must carry a T.
        return *scene.FindById(id)->GetComponent<T>();
    }
};

// Wall flags of the cells that differ from their wall objects' active flags.
int StaleWallFlags(Level& level) {
    // Each mismatch adds one, so a cell contributes 0 to 4, and a wall that is gone while its flag
    // still says it stands counts once for each cell that refers to it.
    int stale = 0;
    for (game::MazeCell* cell : level.Get<game::MazeGenerator>("maze").Maze()) {
        stale += cell->CellInfo.HasLeftWall != cell->LeftWall->Object().ActiveSelf();
        stale += cell->CellInfo.HasRightWall != cell->RightWall->Object().ActiveSelf();
        stale += cell->CellInfo.HasTopWall != cell->TopWall->Object().ActiveSelf();
        stale += cell->CellInfo.HasDownWall != cell->DownWall->Object().ActiveSelf();
    }
    return stale;
}

TEST(SpawnedLevel, RefusesSceneDataThatBreaksThePlacementLimits) {
    struct Case {
        const char* name;
        std::function<void(json&)> edit;
        const char* fault;  // part of the one-line message
    };
    const Case cases[] = {
        {"fewer than three books",
         [](json& d) { ComponentOf(Find(d, "spawner"), "Spawner")["_books"].erase(2); },
         "_books = 2 books: at least 3 books"},
        {"a ghost without an EnemyAI",
         [](json& d) {
             // The component is found by type rather than by a fixed index, so reordering the
             // ghost's components in the level file doesn't break the case.
             json& components = Find(d, "ghostMint")["components"];
             for (std::size_t i = 0; i < components.size(); ++i)
                 if (components[i]["type"] == "EnemyAI") components.erase(i);
         },
         "_units = ghostMint: a ghost with an EnemyAI component"},
        {"a ghost active in the scene data", [](json& d) { Find(d, "ghostLilac").erase("active"); },
         "_units = ghostLilac: a ghost that is inactive in the scene data"},
        {"a book without an Owner",
         [](json& d) { ComponentOf(Find(d, "bookAmber"), "Book")["Owner"] = nullptr; },
         "_books = bookAmber: a book with an Owner"},
        {"a ghost whose first book is not its own",
         [](json& d) { ComponentOf(Find(d, "bookMint"), "Book")["Owner"] = "ghostLilac"; },
         "_units = ghostMint: a ghost whose first book (bookMint) names it as Owner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new copy for each case keeps the edits apart, so each refusal comes from one broken
        // limit.
        json document = ShippedLevel();
        c.edit(document);
        Level level(document);
        EXPECT_FALSE(level.loaded);
        // Only part of the message is matched; the full fault text is printed when it isn't found.
        EXPECT_NE(level.faults.Format().find(c.fault), std::string::npos) << level.faults.Format();
        EXPECT_TRUE(level.scene.RootObjects().empty()) << "a refused level builds nothing";
    }
}

TEST(SpawnedLevel, PlacesThePlayerAndAGuardInEachBookChunkTheSameWayOnEveryLoad) {
    auto placement = [] {
        Level level(ShippedLevel());
        // EXPECT is used because ASSERT returns without a value, which doesn't compile in a lambda
        // that returns a vector.
        EXPECT_TRUE(level.loaded) << level.faults.Format();
        std::vector<platform::Vec3> out;
        for (const char* id : {"player", "ghostLilac", "ghostMint", "ghostAmber", "bookLilac",
                               "bookMint", "bookAmber"})
            out.push_back(level.scene.FindById(id)->GetTransform().Position());
        // These checks run inside the lambda because the books die with the level when it returns;
        // only the copied positions leave it.
        for (const char* id : {"bookLilac", "bookMint", "bookAmber"}) {
            const game::Book& book = level.Get<game::Book>(id);
            EXPECT_NE(book.OriginChunk, nullptr) << id;
            EXPECT_TRUE(book.Keeper) << id;
            EXPECT_NE(book.Keeper.Get(), book.Owner.Get()) << id << " is guarded by another ghost";
        }
        return out;
    };
    const auto first = placement();
    // Index 0 is the player, the first id in the list above.
    EXPECT_EQ(first[0], platform::Vec3(0.0f)) << "the player starts on cell [0, 0]";
    EXPECT_EQ(first, placement());
}

// Opening the walls around a book refreshes the wall flags of the cells there: every cell's
// flags match its wall objects. The cell collider changes nothing else: the navigation mesh is
// the same without it, and no trigger ever reports it.
TEST(SpawnedLevel, CellsAroundBooksKeepTheirWallFlagsAndTheirColliderIsSeenByNothingElse) {
    json document = ShippedLevel();
    // The probe goes on the template before loading, so the cells made from it carry one as well.
    Find(document, "cellTemplate")["components"].push_back({{"type", "TriggerProbe"}});
    // Reset before the level is constructed, because the constructor already runs a frame in which
    // triggers could be reported.
    TriggerProbe::entries = 0;
    Level level(document);
    ASSERT_TRUE(level.loaded) << level.faults.Format();
    // 150 frames of 0.02 s give 3 s of play in which a trigger could be reported.
    for (int i = 0; i < 150; ++i) level.scene.Frame(0.02f);
    EXPECT_EQ(TriggerProbe::entries, 0);

    EXPECT_EQ(StaleWallFlags(level), 0);

    // The control level: the same file with the collider taken off the cell template and no probe
    // added.
    json without = ShippedLevel();
    json& components = Find(without, "cellTemplate")["components"];
    for (std::size_t i = 0; i < components.size(); ++i)
        if (components[i]["type"] == "BoxCollider") components.erase(i);
    Level plain(without);
    ASSERT_TRUE(plain.loaded) << plain.faults.Format();
    // Stale flags must appear here; otherwise the zero above would hold even without the collider
    // and prove nothing about it.
    EXPECT_GT(StaleWallFlags(plain), 0) << "a perfect maze has a wall at every inner corner";
    // Compares the number of polygons in the two meshes, not their shapes.
    EXPECT_EQ(level.scene.Service<platform::NavigationWorld>().PolygonCount(),
              plain.scene.Service<platform::NavigationWorld>().PolygonCount());
}

}  // namespace
