#pragma once
// A small level built in code for maze and map grid tests: a cell template with four walls
// (box colliders on layer "Walls"), a cells container and a maze generator, with the maze
// options given. Private scene-set fields are set the way the loader sets them: by name,
// through the component's declared fields.

#include <string>

#include "maze/MazeGenerator.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "settings/MazeOptions.h"

namespace game {

// Gives MazeGenerator's private carving steps to tests and benchmarks.
struct MazeGeneratorProbe {
    static Grid2D<MazeCellInfo> GenerateMazePaths() { return MazeGenerator::GenerateMazePaths(); }
};

}  // namespace game

namespace testing_support {

// Points the declared reference or layer-mask field `name` of `component` at a value.
class FieldSetter : public platform::FieldVisitor {
public:
    FieldSetter(std::string name, platform::SceneObject* target) : _name(std::move(name)), _target(target) {}
    FieldSetter(std::string name, platform::LayerMask mask) : _name(std::move(name)), _mask(mask), _isMask(true) {}
    bool found = false;

    void Visit(const platform::FieldInfo& i, platform::RefBase& v) override {
        if (_name == i.name && !_isMask) found = v.Assign(_target);
    }
    void Visit(const platform::FieldInfo& i, platform::LayerMask& v) override {
        if (_name == i.name && _isMask) {
            v = _mask;
            found = true;
        }
    }
    void Visit(const platform::FieldInfo&, platform::RefListBase&) override {}
    void Visit(const platform::FieldInfo&, bool&) override {}
    void Visit(const platform::FieldInfo&, int&) override {}
    void Visit(const platform::FieldInfo&, float&) override {}
    void Visit(const platform::FieldInfo&, std::string&) override {}
    void Visit(const platform::FieldInfo&, platform::Vec2&) override {}
    void Visit(const platform::FieldInfo&, platform::Vec3&) override {}
    void Visit(const platform::FieldInfo&, platform::Vec4&) override {}
    void Visit(const platform::FieldInfo&, std::vector<float>&) override {}
    void Visit(const platform::FieldInfo&, std::vector<platform::Vec3>&) override {}
    void Visit(const platform::FieldInfo&, platform::AssetRefBase&) override {}
    void VisitEnum(const platform::FieldInfo&, int&) override {}

private:
    std::string _name;
    platform::SceneObject* _target = nullptr;
    platform::LayerMask _mask;
    bool _isMask = false;
};

inline bool SetField(platform::Component& c, const std::string& name, platform::SceneObject* target) {
    FieldSetter setter(name, target);
    c.DeclareFields(setter);
    return setter.found;
}
inline bool SetField(platform::Component& c, const std::string& name, platform::LayerMask mask) {
    FieldSetter setter(name, mask);
    c.DeclareFields(setter);
    return setter.found;
}

struct MazeOptionsValues {
    int rows = 10;
    int cols = 10;
    int additionalWalls = 0;
    int spawnRadius = 3;
};

inline void ApplyMazeOptions(const MazeOptionsValues& o) {
    game::MazeOptions::MazeHeight = o.rows;
    game::MazeOptions::MazeWidth = o.cols;
    game::MazeOptions::AdditionalWallsToDestroy = o.additionalWalls;
    game::MazeOptions::RadiusOfSpawnAreaInChunk = o.spawnRadius;
    game::MazeOptions::MinCoinsInPack = 1;
    game::MazeOptions::MaxCoinsInPack = 2;
}

constexpr int kWallsLayer = 8;

// The maze scene, built as a load: components added before Start() get their creation hooks
// at Start(), with their fields set, as after loading a scene file. Start() then runs the
// generator's start hook.
struct MazeScene {
    platform::Scene scene;
    game::MazeGenerator* generator = nullptr;
    platform::SceneObject* container = nullptr;

    explicit MazeScene(const MazeOptionsValues& options, int seed = 1) {
        ApplyMazeOptions(options);
        platform::Random::Seed(seed);
        scene.Layers().Define(kWallsLayer, "Walls");
        scene.BeginLoad();

        platform::SceneObject& cell = scene.CreateTemplate("Cell");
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
