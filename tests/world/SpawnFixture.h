#pragma once
// A small level for spawning tests: the maze scene of the maze tests (with a collider on the
// cell template, on a layer of its own, as in the shipped level), a player, three ghosts that
// each own one book (inactive until placed), the three books and a spawner listing them all.
#include <array>
#include <string>

#include "ai/AIAttack.h"
#include "ai/AIMover.h"
#include "ai/EnemyAI.h"
#include "maze/MazeFixture.h"
#include "platform/physics/BoxCollider.h"
#include "units/Book.h"
#include "units/UnitInfo.h"
#include "world/Spawner.h"

namespace testing_support {

constexpr int kCellsLayer = 10;

struct SpawnLevel {
    MazeScene maze;
    game::Spawner* spawner = nullptr;
    game::UnitInfo* player = nullptr;
    std::array<game::UnitInfo*, 3> ghosts{};
    std::array<game::Book*, 3> books{};

    explicit SpawnLevel(MazeOptionsValues options = {10, 10, 0, 3}, int seed = 1,
                        bool cellCollider = true)
        : maze(options, seed) {
        platform::Scene& scene = maze.scene;
        scene.Layers().Define(kCellsLayer, "Cells");
        // The cell's own collider lets the walls' overlap around a book refresh the cells.
        for (platform::SceneObject* t : scene.Templates()) {
            if (!cellCollider || !t->GetComponent<game::MazeCell>()) continue;
            t->SetLayer(kCellsLayer);
            t->AddComponent<platform::BoxCollider>().size = platform::Vec3(1.0f, 0.2f, 1.0f);
            t->GetComponent<platform::BoxCollider>()->center = platform::Vec3(0.0f, -0.5f, 0.0f);
        }

        platform::SceneObject& p = scene.CreateObject("player");
        p.SetId("player");
        p.GetTransform().SetPosition(platform::Vec3(4.0f, 0.0f, 4.0f));
        player = &p.AddComponent<game::UnitInfo>();
        player->isPlayer = true;

        const char* letters = "ABC";
        for (int i = 0; i < 3; ++i) {
            platform::SceneObject& g = scene.CreateObject(std::string("ghost") + letters[i]);
            g.SetId(g.Name());
            g.GetTransform().SetPosition(platform::Vec3(-5.0f, 0.4f, -5.0f));
            ghosts[i] = &g.AddComponent<game::UnitInfo>();
            g.AddComponent<game::EnemyAI>();
            g.AddComponent<game::AIMover>();
            g.AddComponent<game::AIAttack>();
            g.SetActive(false);

            platform::SceneObject& b = scene.CreateObject(std::string("book") + letters[i]);
            b.SetId(b.Name());
            b.GetTransform().SetPosition(platform::Vec3(-5.0f, 0.0f, -5.0f));
            books[i] = &b.AddComponent<game::Book>();
            books[i]->Owner = ghosts[i];
            books[i]->DefaultOwner = ghosts[i];
            ghosts[i]->Books.push_back(books[i]);
        }

        platform::SceneObject& s = scene.CreateObject("spawner");
        spawner = &s.AddComponent<game::Spawner>();
        FieldSetter()
            .Ref("_mazeGenerator", &maze.generator->Object())
            .RefList("_units", {&p, &ghosts[0]->Object(), &ghosts[1]->Object(), &ghosts[2]->Object()})
            .RefList("_books", {&books[0]->Object(), &books[1]->Object(), &books[2]->Object()})
            .ApplyTo(*spawner);
    }

    void Start() { maze.Start(); }

    game::EnemyAI& Ai(int ghost) const { return *ghosts[ghost]->GetComponent<game::EnemyAI>(); }
    // Index of the book a ghost guards, or -1.
    int Guarded(int ghost) const {
        for (int b = 0; b < 3; ++b)
            if (Ai(ghost).BookToDefend == &books[b]->GetTransform()) return b;
        return -1;
    }
};

}  // namespace testing_support
