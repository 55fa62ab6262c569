#pragma once
// A small level built in code for maze and map grid tests: a cell template with four walls
// (box colliders on layer "Walls"), a cells container and a maze generator, with the maze
// options given. Private scene-set fields are set the way the loader sets them: by name,
// through the component's declared fields.

#include <string>

#include "maze/MazeGenerator.h"
#include "support/FieldSetter.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "settings/MazeOptions.h"

namespace game {

// Gives MazeGenerator's private carving steps to tests and benchmarks.
struct MazeGeneratorProbe {
    static Grid2D<MazeCellInfo> GenerateMazePaths(int rows, int cols) {
        return MazeGenerator::GenerateMazePaths(rows, cols);
    }
};

}  // namespace game

namespace testing_support {

struct MazeOptionsValues {
    int rows = 10;
    int cols = 10;
    int additionalWalls = 0;
    int spawnRadius = 3;
};

inline void ApplyMazeOptions(platform::Scene& scene, const MazeOptionsValues& o) {
    game::MazeOptions& layout = scene.Service<game::MazeOptions>();
    layout.MazeHeight = o.rows;
    layout.MazeWidth = o.cols;
    layout.AdditionalWallsToDestroy = o.additionalWalls;
    layout.RadiusOfSpawnAreaInChunk = o.spawnRadius;
    layout.MinCoinsInPack = 1;
    layout.MaxCoinsInPack = 2;
}

constexpr int kWallsLayer = 8;

// The maze scene, built as a load: components added before Start() get their creation hooks
// at Start(), with their fields set, as after loading a scene file. Start() then runs the
// generator's start hook.
struct MazeScene {
    platform::Scene scene;
    game::MazeGenerator* generator = nullptr;
    platform::SceneObject* container = nullptr;
    platform::SceneObject* cellTemplate = nullptr;  // the cell every maze cell is cloned from

    explicit MazeScene(const MazeOptionsValues& options, int seed = 1) {
        ApplyMazeOptions(scene, options);
        platform::Random::Seed(seed);
        scene.Layers().Define(kWallsLayer, "Walls");
        scene.BeginLoad();

        platform::SceneObject& cell = scene.CreateTemplate("Cell");
        cellTemplate = &cell;
        auto& mazeCell = cell.AddComponent<game::MazeCell>();
        struct WallSpec {
            const char* name;
            platform::Vec3 position;
            platform::Vec3 scale;
        };
        const WallSpec specs[] = {
            {"LeftWall", {-0.5f, 0.5f, 0.0f}, {0.1f, 1.0f, 1.1f}},
            {"RightWall", {0.5f, 0.5f, 0.0f}, {0.1f, 1.0f, 1.1f}},
            {"TopWall", {0.0f, 0.5f, 0.5f}, {1.1f, 1.0f, 0.1f}},
            {"DownWall", {0.0f, 0.5f, -0.5f}, {1.1f, 1.0f, 0.1f}},
        };
        for (const WallSpec& s : specs) {
            platform::SceneObject& wall = scene.CreateTemplate(s.name, &cell.GetTransform());
            wall.SetLayer(kWallsLayer);
            wall.GetTransform().SetLocalPosition(s.position);
            wall.GetTransform().SetLocalScale(s.scale);
            wall.AddComponent<game::MazeWall>();
            wall.AddComponent<platform::BoxCollider>();
            SetField(mazeCell, s.name, &wall);
        }

        container = &scene.CreateObject("Cells");
        platform::SceneObject& maze = scene.CreateObject("Maze");
        generator = &maze.AddComponent<game::MazeGenerator>();
        SetField(*generator, "_cellsContainer", container);
        SetField(*generator, "_cellTemplate", &cell);
    }

    void Start() {
        if (scene.IsLoading()) scene.EndLoad();
        scene.Frame(0.0f);
    }

    game::MazeCell& Cell(int z, int x) const { return *generator->Maze().at(z, x); }
};

}  // namespace testing_support
