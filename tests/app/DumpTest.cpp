// The level report's sections for books, units and the event log, on a scene built in code.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "ai/EnemyAI.h"
#include "app/Dump.h"
#include "app/RegisterGame.h"
#include "platform/core/EventLog.h"
#include "platform/core/Scene.h"
#include "platform/data/ComponentRegistry.h"
#include "support/FieldSetter.h"
#include "units/Book.h"
#include "units/UnitInfo.h"

using nlohmann::json;
using testing_support::FieldSetter;

// The scene is put together by hand and dumped without running a frame, so the expected positions,
// activity and clock values are just what the set-up below leaves behind.
TEST(LevelDump, ReportsBooksUnitsAndEventsWithNullsForWhatIsNotThere) {
    platform::Scene scene;
    scene.SetService(std::make_shared<platform::EventLog>(scene));

    platform::SceneObject& player = scene.CreateObject("Player");
    player.SetId("player");
    player.SetTag("Player");
    // Only the player gets this field; the ghost keeps the default, which the report must show as
    // isPlayer false.
    FieldSetter().Bool("isPlayer", true).ApplyTo(player.AddComponent<game::UnitInfo>());

    // A ghost still asleep (inactive, as in the scene data) guarding the book.
    platform::SceneObject& ghost = scene.CreateObject("Ghost");
    ghost.SetId("ghost");
    ghost.SetActive(false);
    auto& ghostInfo = ghost.AddComponent<game::UnitInfo>();
    auto& ai = ghost.AddComponent<game::EnemyAI>();

    platform::SceneObject& bookObject = scene.CreateObject("Book");
    bookObject.SetId("book");
    bookObject.GetTransform().SetPosition({1.5f, 0.0f, 2.5f});
    auto& book = bookObject.AddComponent<game::Book>();
    // Ownership is recorded on both sides, the book's Owner and the unit's Books list, so each is
    // wired here and each shows up in its own section.
    FieldSetter().Ref("Owner", &ghost).Ref("DefaultOwner", &ghost).ApplyTo(book);
    FieldSetter().RefList("Books", {&bookObject}).ApplyTo(ghostInfo);
    // The guarded book is held as a transform, yet the report must name it by its object's id,
    // "book".
    ai.BookToDefend = &bookObject.GetTransform();

    // No frame has run yet, so the event is stamped with time 0 and step 0. The vector must come
    // out as an array of three numbers.
    platform::LogEvent(scene, "probe", {{"unit", "ghost"}, {"at", platform::Vec3(1, 2, 3)}, {"n", 4}});

    platform::ComponentRegistry registry;
    game::RegisterGame(registry);
    json dump = game::BuildLevelDump(registry, scene);
    // The JSON comparison is exact, which works because 1.5 and 2.5 have exact float values; a
    // position such as 0.1 would differ from the parsed double.
    EXPECT_EQ(dump["books"], json::parse(R"([{"id": "book", "position": [1.5, 0.0, 2.5],
        "chunk": null, "owner": "ghost", "defaultOwner": "ghost", "keeper": null,
        "taken": false, "vanished": false}])"));
    // Array order counts in the comparison, so the units must come in the order they were created.
    // The sleeping ghost has to be listed too.
    EXPECT_EQ(dump["units"], json::parse(R"([
        {"id": "player", "isPlayer": true, "position": [0.0, 0.0, 0.0], "active": true,
         "books": [], "guards": null},
        {"id": "ghost", "isPlayer": false, "position": [0.0, 0.0, 0.0], "active": false,
         "books": ["book"], "guards": "book"}])"));
    // No maze, camera or screens in this scene: their sections are left out.
    for (const char* absent : {"maze", "walls", "chunks", "pillars", "camera", "ui", "coins", "orbit"})
        EXPECT_FALSE(dump.contains(absent)) << absent;
    EXPECT_EQ(dump["events"], json::parse(R"([{"t": 0.0, "step": 0, "attempt": 1, "kind": "probe",
        "unit": "ghost", "at": [1.0, 2.0, 3.0], "n": 4}])"));
}
