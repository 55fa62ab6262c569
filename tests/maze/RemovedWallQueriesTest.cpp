// Walls opened after carving (thinning, range removal) must be gone for every later query: ray
// casts and overlaps at once, and the navigation mesh baked after the maze is built.
#include <gtest/gtest.h>

#include <vector>

#include "maze/MazeFixture.h"
#include "platform/navigation/NavSurface.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

using testing_support::kWallsLayer;
using testing_support::MazeScene;
using testing_support::SetField;

const platform::LayerMask kWalls{1u << kWallsLayer};

// The maze scene with a navigation surface over the walls, baked by the generator's start hook.
struct BakedMaze : MazeScene {
    explicit BakedMaze(const testing_support::MazeOptionsValues& options, int seed) : MazeScene(options, seed) {
        platform::SceneObject& surfaceObject = scene.CreateObject("NavSurface");
        surface = &surfaceObject.AddComponent<platform::NavSurface>();
        SetField(*surface, "layers", kWalls);
        SetField(*generator, "_surface", &surfaceObject);
        Start();
    }
    platform::NavSurface* surface = nullptr;
};

float PathLength(const std::vector<platform::Vec3>& corners) {
    float length = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i) length += platform::Distance(corners[i - 1], corners[i]);
    return length;
}

// A left wall of [z, x] (x > 0) that carving kept and thinning opened.
struct OpenedWall {
    int z, x;
};

std::vector<OpenedWall> OpenedLeftWalls(const BakedMaze& level) {
    std::vector<OpenedWall> opened;
    const auto& carved = level.generator->CarvedLayout();
    for (int z = 0; z < carved.Rows(); ++z)
        for (int x = 1; x < carved.Cols(); ++x)
            if (carved.at(z, x).HasLeftWall && !level.Cell(z, x).LeftWall->Object().ActiveSelf())
                opened.push_back({z, x});
    return opened;
}

TEST(RemovedWalls, ThinnedWallsAreGoneFromRayCastsAndTheBakedMesh) {
    BakedMaze level({8, 8, 4, 2}, 11);
    ASSERT_TRUE(level.surface->IsBaked());
    const std::vector<OpenedWall> opened = OpenedLeftWalls(level);
    ASSERT_FALSE(opened.empty()) << "thinning opened no left wall with this seed";

    auto& physics = level.scene.Service<platform::PhysicsWorld>();
    auto& navigation = level.scene.Service<platform::NavigationWorld>();
    for (const OpenedWall& w : opened) {
        SCOPED_TRACE(testing::Message() << "left wall of [" << w.z << ", " << w.x << "]");
        const platform::Vec3 from{static_cast<float>(w.x - 1), 0.5f, static_cast<float>(w.z)};
        // Along the corridor centre line only the opened wall stood within one unit.
        EXPECT_FALSE(physics.Raycast(from, {1, 0, 0}, 1.0f, kWalls));

        std::vector<platform::Vec3> corners;
        ASSERT_TRUE(navigation.CalculatePath({from.x, 0, from.z}, {from.x + 1, 0, from.z}, corners));
        EXPECT_LT(PathLength(corners), 1.2f) << "the path goes straight through the opening";
    }
}

TEST(RemovedWalls, RangeRemovalIsSeenByTheVeryNextQuery) {
    BakedMaze level({6, 6, 0, 2}, 5);
    auto& physics = level.scene.Service<platform::PhysicsWorld>();

    // Every inner wall around the corner shared by [2, 2], [2, 3], [3, 2], [3, 3].
    const platform::Vec3 corner{2.5f, 0.5f, 2.5f};
    std::vector<platform::Collider*> before;
    physics.OverlapSphere(corner, 0.5f, kWalls, before);
    bool anyStanding = !before.empty();

    level.generator->DestroyWallsInRange(corner, 0.5f);
    std::vector<platform::Collider*> after;
    physics.OverlapSphere(corner, 0.5f, kWalls, after);
    EXPECT_TRUE(after.empty()) << "no frame or physics step between the removal and the query";
    if (anyStanding) {
        for (const auto& [from, dir] : std::vector<std::pair<platform::Vec3, platform::Vec3>>{
                 {{2, 0.5f, 2}, {1, 0, 0}}, {{2, 0.5f, 2}, {0, 0, 1}}, {{3, 0.5f, 3}, {-1, 0, 0}}, {{3, 0.5f, 3}, {0, 0, -1}}}) {
            EXPECT_FALSE(physics.Raycast(from, dir, 1.0f, kWalls));
        }
    }
}

}  // namespace
