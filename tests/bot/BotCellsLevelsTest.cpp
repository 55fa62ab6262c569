#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/RegisterGame.h"
#include "bot/BotCells.h"
#include "bot/Floor.h"
#include "e2e/ShippedGame.h"
#include "maze/MapGrid.h"
#include "platform/core/EventLog.h"
#include "platform/core/Scene.h"
#include "platform/core/ScreenOutput.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/SceneLoader.h"
#include "platform/input/Pointer.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/store/Prefs.h"

namespace {

using platform::Vec3;

// Whether a whole path from `a` to `b` is about the straight line: it reaches `b` and is at
// most 1.3 times as long as the line. The cells' open sides must say the same for every pair
// of neighbours, though they ask only about the straight move.
bool JoinedByPath(const platform::NavigationWorld& world, const Vec3& a, const Vec3& b) {
    std::vector<Vec3> corners;
    if (!world.CalculatePath(a, b, corners) || corners.size() < 2) return false;
    if (bot::Flat(corners.back(), b) > 0.1f) return false;
    float length = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i)
        length += bot::Flat(corners[i - 1], corners[i]);
    return length <= 1.3f * bot::Flat(a, b);
}

// The corners of the path from `a` to `b`, for a failure's message.
std::string PathText(const platform::NavigationWorld& world, const Vec3& a, const Vec3& b) {
    std::vector<Vec3> corners;
    world.CalculatePath(a, b, corners);
    std::string out;
    for (auto& c : corners) out += " (" + std::to_string(c.x) + "," + std::to_string(c.z) + ")";
    return out;
}

struct LevelMaze {
    platform::ComponentRegistry registry;
    platform::Scene scene;

    // Level `level` as a test launch, its maze `size` x `size` cells (0: the level's own size),
    // played until its floor is baked.
    LevelMaze(int level, int size) {
        platform::Prefs::ClearMemory();
        game::RegisterGame(registry);
        platform::LoadOptions options;
        options.overrides.push_back(
            {"settings", "MazeOptionsLoader", "_seedNumber", std::to_string(level)});
        if (size > 0) {
            for (const char* field : {"_mazeHeight", "_mazeWidth"})
                options.overrides.push_back({"", "MazeOptionsLoader", field, std::to_string(size)});
        }
        scene.SetService(std::make_shared<platform::EventLog>(scene));
        scene.SetService(std::make_shared<platform::ScreenOutput>(false));
        scene.Service<platform::Pointer>().SetScreenSize(540, 960);
        platform::SceneLoader loader(registry);
        platform::Faults faults;
        EXPECT_TRUE(loader.LoadText(e2e::ShippedLevelText(), "level.json", scene, options, faults))
            << faults.Format();
        for (int i = 0; i < 60 && !Ready(); ++i) scene.Frame(1.0f / 60.0f);
    }
    ~LevelMaze() { platform::Prefs::ClearMemory(); }

    bool Ready() {
        const auto* world = scene.FindService<platform::NavigationWorld>();
        return world && world->HasMesh() && scene.FindComponent<game::MapGrid>();
    }
};

}  // namespace

TEST(BotCellsLevels, OpenSidesMatchWholePathsOnEveryShippedLevelAtItsSizeAndTheLargest) {
    for (int level = 1; level <= 20; ++level) {
        for (int size : {0, 24}) {
            SCOPED_TRACE("level " + std::to_string(level) + ", size " + std::to_string(size));
            LevelMaze maze(level, size);
            ASSERT_TRUE(maze.Ready());
            bot::BotCells cells;
            ASSERT_TRUE(cells.Build(maze.scene));
            const auto& world = *maze.scene.FindService<platform::NavigationWorld>();
            const int cols = cells.Cols();
            const int rows = cells.Count() / cols;
            if (size > 0) {
                EXPECT_EQ(rows * cols, size * size);
            }
            int open = 0, mismatched = 0;
            for (int cell = 0; cell < cells.Count(); ++cell) {
                const int x = cell % cols, z = cell / cols;
                const std::uint8_t sides = cells.Open(cell);
                struct Pair {
                    bool exists;
                    int other;
                    std::uint8_t bit;
                } pairs[] = {{x + 1 < cols, cell + 1, bot::BotCells::kOpenPlusX},
                             {z + 1 < rows, cell + cols, bot::BotCells::kOpenPlusZ}};
                for (const Pair& p : pairs) {
                    if (!p.exists) continue;
                    const bool byPath =
                        JoinedByPath(world, cells.Centre(cell), cells.Centre(p.other));
                    open += byPath;
                    if (byPath != ((sides & p.bit) != 0)) {
                        ++mismatched;
                        ADD_FAILURE() << "cells " << cell << " and " << p.other << ": path says "
                                      << byPath << ", path"
                                      << PathText(world, cells.Centre(cell), cells.Centre(p.other));
                    }
                }
            }
            EXPECT_EQ(mismatched, 0);
            // A maze joins every cell, so at least a spanning tree's pairs are open, and walls
            // keep some closed.
            EXPECT_GE(open, cells.Count() - 1);
            EXPECT_LT(open, cells.Pairs());
        }
    }
}
