/*
 * Bakes navigation meshes from hand-built wall boxes and checks path queries, agent walking and
 * surface state against them. A test builds a wall layout as obstacle boxes and passes it to the
 * fixture's Bake, which replaces the mesh in the scene's navigation world. Queries then read that
 * mesh through the world, or through agents that walk it as scene frames advance. The fixture's
 * settings are read at the bake, so bounds have to be set before it. Time passes only through
 * scene frames, so expected positions follow from step count times speed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavSurface.h"
#include "platform/navigation/NavigationWorld.h"

using namespace platform;

namespace {

// Shared by the layout builders and by the expected clearance in the closed room test, so both
// change together.
constexpr float kThickness = 0.1f;

// An axis-aligned wall standing on the floor, 1 high, spanning [x0, x1] x [z0, z1].
NavObstacleBox Block(float x0, float z0, float x1, float z1) {
    // Needs x0 <= x1 and z0 <= z1, or the half extents turn negative. Block(1, 1, 4, 4) gives
    // centre (2.5, 0.5, 2.5) and half extents (1.5, 0.5, 1.5).
    NavObstacleBox b;
    b.center = Vec3((x0 + x1) * 0.5f, 0.5f, (z0 + z1) * 0.5f);
    b.halfExtents = Vec3((x1 - x0) * 0.5f, 0.5f, (z1 - z0) * 0.5f);
    return b;
}

// Four walls of the given thickness around [x0, x1] x [z0, z1] (the walls straddle the edges).
void AddRoom(std::vector<NavObstacleBox>& out, float x0, float z0, float x1, float z1) {
    // Each wall also runs h past the room's corners, so neighbours overlap there and leave no
    // slit. The free space inside starts h in from each edge: a room from 0 to 4 is open from 0.05
    // to 3.95.
    const float h = kThickness * 0.5f;
    out.push_back(Block(x0 - h, z0 - h, x1 + h, z0 + h));
    out.push_back(Block(x0 - h, z1 - h, x1 + h, z1 + h));
    out.push_back(Block(x0 - h, z0 - h, x0 + h, z1 + h));
    out.push_back(Block(x1 - h, z0 - h, x1 + h, z1 + h));
}

// Tests the floor plan only and ignores rotation, so it fits unturned boxes. The comparisons are
// strict: a point exactly on a face counts as outside, which lets a path touch a wall without
// failing.
bool InsideAny(const std::vector<NavObstacleBox>& boxes, const Vec3& p) {
    for (const auto& b : boxes) {
        if (std::abs(p.x - b.center.x) < b.halfExtents.x &&
            std::abs(p.z - b.center.z) < b.halfExtents.z)
            return true;
    }
    return false;
}

// Sums the straight segments between neighbouring corners; an empty list or a single corner gives
// 0.
float PathLength(const std::vector<Vec3>& corners) {
    float total = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i) total += Distance(corners[i - 1], corners[i]);
    return total;
}

// The L of an enclosed 4 x 4 square whose upper right 3 x 3 is one solid block.
std::vector<NavObstacleBox> LCorridor() {
    std::vector<NavObstacleBox> boxes;
    AddRoom(boxes, 0, 0, 4, 4);
    boxes.push_back(Block(1, 1, 4, 4));
    return boxes;
}

// A winding corridor: walls across a 6 x 6 square with gaps at alternating ends, so a path
// from bottom to top must zig-zag.
std::vector<NavObstacleBox> Serpentine() {
    std::vector<NavObstacleBox> boxes;
    AddRoom(boxes, 0, 0, 6, 6);
    // Odd rows reach from the left wall to x = 5.05 and leave a gap at the right, even rows start
    // at x = 0.95 and leave one at the left. Five walls make six corridors, each 0.9 wide between
    // wall faces, as are the gaps.
    const float h = kThickness * 0.5f;
    for (int row = 1; row < 6; ++row) {
        const float z = static_cast<float>(row);
        if (row % 2 == 1) boxes.push_back(Block(-h, z - h, 5.0f + h, z + h));
        else boxes.push_back(Block(1.0f - h, z - h, 6.0f + h, z + h));
    }
    return boxes;
}

class NavigationTest : public ::testing::Test {
protected:
    Scene scene;
    // Bound to the scene's own service, so it has to be declared after scene, which members
    // initialise in order.
    NavigationWorld& world = scene.Service<NavigationWorld>();
    NavBakeSettings settings;

    // ASSERT_TRUE needs a function returning void, and a failure returns from this helper, not
    // from the calling test.
    void Bake(const std::vector<NavObstacleBox>& boxes) { ASSERT_TRUE(world.Bake(boxes, settings)); }

    NavAgent& MakeAgent(const Vec3& at, float speed) {
        SceneObject& o = scene.CreateObject("agent");
        o.GetTransform().SetPosition(at);
        NavAgent& agent = o.AddComponent<NavAgent>();
        agent.speed = speed;
        return agent;
    }

    // Runs whole physics steps of game time.
    void Steps(int count) {
        // One frame of exactly one physics step each, so the count gives the game time: 50 steps
        // are one second.
        for (int i = 0; i < count; ++i) scene.Frame(Clock::kPhysicsStep);
    }
};

TEST_F(NavigationTest, PathFollowsAnLShapedCorridorAndTurnsAtItsInnerCorner) {
    Bake(LCorridor());
    std::vector<Vec3> corners;
    ASSERT_EQ(world.FindPath({3.5f, 0, 0.5f}, {0.5f, 0, 3.5f}, corners), NavPathStatus::Complete);
    ASSERT_EQ(corners.size(), 3u);
    EXPECT_NEAR(corners.front().x, 3.5f, 0.05f);
    EXPECT_NEAR(corners.back().z, 3.5f, 0.05f);
    // The turn hugs the block's corner at (1, 1), kept off it by about the agent radius.
    const Vec3 turn = corners[1];
    EXPECT_LT(turn.x, 1.0f);
    EXPECT_LT(turn.z, 1.0f);
    // A turn set off by 0.3 on both axes is about 0.42 from the corner and passes; one that swings
    // wide through the corridor does not.
    EXPECT_LT(Distance(turn, {1, 0, 1}), 0.45f);
    for (const Vec3& c : corners) EXPECT_FLOAT_EQ(c.y, 0.0f);
}

TEST_F(NavigationTest, PathsThroughAWindingCorridorNeverCrossAWallAndAreNoShorterThanTheLine) {
    const auto boxes = Serpentine();
    Bake(boxes);
    struct Case {
        const char* name;
        Vec3 from, to;
    };
    const Case cases[] = {
        {"bottom to top", {0.5f, 0, 0.5f}, {5.5f, 0, 5.5f}},
        {"top to bottom", {5.5f, 0, 5.5f}, {0.5f, 0, 0.5f}},
        {"one bend", {5.5f, 0, 0.5f}, {5.5f, 0, 1.5f}},
        {"same corridor", {1.0f, 0, 2.5f}, {4.0f, 0, 2.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Vec3> corners;
        ASSERT_EQ(world.FindPath(c.from, c.to, corners), NavPathStatus::Complete);
        // Two corners are the least a path can have, its start and its end; the run through the
        // gap at x = 5.5 needs no turn.
        ASSERT_GE(corners.size(), 2u);
        EXPECT_LT(Distance(corners.back(), c.to), 0.05f);
        // In the straight corridor the path can be as long as the line itself, so a little slack
        // absorbs rounding.
        EXPECT_GE(PathLength(corners) + 1e-4f, Distance(c.from, c.to));
        for (std::size_t i = 1; i < corners.size(); ++i) {
            const Vec3 a = corners[i - 1], b = corners[i];
            // Rounding up by one keeps samples at most about 0.01 apart, well under the 0.1 wall
            // thickness, so a crossing can't slip between two of them. A segment of 0.255 gives 26
            // steps of about 0.0098.
            const int samples = 1 + static_cast<int>(Distance(a, b) / 0.01f);
            for (int s = 0; s <= samples; ++s) {
                const Vec3 p = Lerp(a, b, static_cast<float>(s) / samples);
                ASSERT_FALSE(InsideAny(boxes, p)) << "segment " << i << " enters a wall at "
                                                  << p.x << ", " << p.z;
            }
        }
    }
    // The winding path is far longer than the straight line between its ends.
    std::vector<Vec3> corners;
    ASSERT_TRUE(world.CalculatePath({0.5f, 0, 0.5f}, {0.5f, 0, 5.5f}, corners));
    // The ends are 5 apart, but the path must pass x = 5.05 or more at odd rows and 0.95 or less
    // at even ones. That alone is 4.55 + 4 * 4.1 + 4.55 = 25.5 of sideways travel.
    EXPECT_GT(PathLength(corners), 20.0f);
}

TEST_F(NavigationTest, TurnedWallBlocksItsOwnOutlineAndPathsKeepTheRadiusFromIt) {
    std::vector<NavObstacleBox> boxes;
    AddRoom(boxes, 0, 0, 4, 4);
    NavObstacleBox diagonal;  // 3 long, from about (0.9, 0.9) to (3.1, 3.1)
    diagonal.center = {2, 0.5f, 2};
    diagonal.rotation = AngleAxis(-45.0f, kWorldUp);
    diagonal.halfExtents = {1.5f, 0.5f, 0.05f};
    boxes.push_back(diagonal);
    Bake(boxes);
    // On the wall: carved out. Beside it, where an unturned wall would stand: open.
    EXPECT_FALSE(world.NearestPoint({2.5f, 0, 2.5f}, 0.05f).has_value());
    // Unturned, the wall would cover x from 0.5 to 3.5 at z = 2, including this point. Turned, its
    // centre line is about 0.71 away, so a bake that ignored the rotation would fail here.
    EXPECT_TRUE(world.NearestPoint({3.0f, 0, 2.0f}, 0.05f).has_value());

    std::vector<Vec3> corners;
    ASSERT_EQ(world.FindPath({0.5f, 0, 3.5f}, {3.5f, 0, 0.5f}, corners), NavPathStatus::Complete);
    ASSERT_GE(corners.size(), 3u);  // it must bend round one end of the wall
    // Undoing the wall's turn makes it axis-aligned around the origin, so the distance to it can
    // be taken per axis.
    const Quat toLocal = glm::inverse(diagonal.rotation);
    for (std::size_t i = 1; i < corners.size(); ++i) {
        for (int s = 0; s <= 100; ++s) {
            const Vec3 p = Lerp(corners[i - 1], corners[i], s / 100.0f);
            // The sample is raised to the wall's centre height, so only the floor distance counts.
            // For (3, 2) both local offsets are about 0.71 in size: dx is 0, as that is within
            // 1.5, and dz is about 0.66.
            const Vec3 local = toLocal * (Vec3(p.x, 0.5f, p.z) - diagonal.center);
            const float dx = std::max(std::abs(local.x) - diagonal.halfExtents.x, 0.0f);
            const float dz = std::max(std::abs(local.z) - diagonal.halfExtents.z, 0.0f);
            // Accepts a clearance up to a tenth under the agent radius.
            ASSERT_GT(std::sqrt(dx * dx + dz * dz), settings.agentRadius * 0.9f)
                << "segment " << i << " comes too close at " << p.x << ", " << p.z;
        }
    }
}

TEST_F(NavigationTest, PathIntoAClosedRoomIsPartialAndEndsAsCloseAsTheMeshAllows) {
    std::vector<NavObstacleBox> boxes;
    AddRoom(boxes, 0, 0, 6, 6);
    AddRoom(boxes, 3, 1, 5.5f, 5);  // sealed; its west wall is the nearest to the goal
    Bake(boxes);
    const Vec3 goal{4, 0, 3};
    std::vector<Vec3> corners;
    EXPECT_EQ(world.FindPath({0.5f, 0, 3}, goal, corners), NavPathStatus::Partial);
    ASSERT_GE(corners.size(), 2u);
    // The end stands outside the room's west wall, which is 1 from the goal; the closest
    // reachable points are the wall's thickness and the agent radius further out.
    const Vec3 end = corners.back();
    EXPECT_LT(end.x, 3.0f);
    EXPECT_NEAR(Distance(end, goal), 1.0f + kThickness * 0.5f + settings.agentRadius, 0.15f);
    // A partial path still counts as a path for the path-only query.
    EXPECT_TRUE(world.CalculatePath({0.5f, 0, 3}, goal, corners));

    NavAgent& agent = MakeAgent({0.5f, 0, 3}, 2.0f);
    // A partial path is enough for SetDestination to succeed.
    ASSERT_TRUE(agent.SetDestination(goal));
    EXPECT_TRUE(agent.HasPath());
    // Three seconds at speed 2 cover up to 6 units, while the way to the room's west wall is under
    // 2.5.
    Steps(150);
    EXPECT_FALSE(agent.HasPath());
    // Arrival is measured against the path's end, since the goal inside the sealed room can't be
    // reached.
    EXPECT_LT(Distance(agent.GetTransform().Position(), end), 0.01f);
}

TEST_F(NavigationTest, AgentPathQueryLeavesItsOwnPathAlone) {
    Bake(LCorridor());
    NavAgent& agent = MakeAgent({3.5f, 0.25f, 0.5f}, 1.0f);
    std::vector<Vec3> corners;
    EXPECT_FALSE(agent.HasPath());
    ASSERT_TRUE(agent.CalculatePath({0.5f, 0, 3.5f}, corners));
    EXPECT_FALSE(agent.HasPath());
    ASSERT_EQ(corners.size(), 3u);
    // The agent's query starts at its own position and carries its height of 0.25 through to the
    // last corner, where the world's query on this layout returns corners at 0.
    EXPECT_EQ(corners.front(), Vec3(3.5f, 0.25f, 0.5f));
    EXPECT_FLOAT_EQ(corners.back().y, 0.25f);

    ASSERT_TRUE(agent.SetDestination({3.5f, 0, 0.2f}));
    // Copied as a baseline, because the next query must leave the stored corners and the
    // destination as they are.
    const std::vector<Vec3> own = agent.Corners();
    ASSERT_TRUE(agent.CalculatePath({0.5f, 0, 3.5f}, corners));
    EXPECT_EQ(agent.Corners(), own);
    EXPECT_EQ(agent.Destination(), Vec3(3.5f, 0, 0.2f));

    agent.GetTransform().SetPosition({40, 0, 40});  // far off the mesh
    EXPECT_FALSE(agent.CalculatePath({0.5f, 0, 3.5f}, corners));
    // The list still held the previous query's corners, so this shows that a failed query clears
    // it.
    EXPECT_TRUE(corners.empty());
}

TEST_F(NavigationTest, QueriesWithoutAMeshOrFarFromItFindNothing) {
    // Starts with a stray corner so that the empty check below proves the failed query cleared the
    // list.
    std::vector<Vec3> corners{{1, 2, 3}};
    EXPECT_FALSE(world.CalculatePath({0, 0, 0}, {1, 0, 1}, corners));
    EXPECT_TRUE(corners.empty());
    EXPECT_FALSE(world.NearestPoint({0, 0, 0}, 5.0f).has_value());

    // With no obstacles to take an extent from, the bounds must be given or the bake is refused.
    settings.boundsMin = {0, 0, 0};
    settings.boundsMax = {4, 0, 4};
    Bake({});
    EXPECT_EQ(world.FindPath({50, 0, 50}, {1, 0, 1}, corners), NavPathStatus::None);
    EXPECT_TRUE(corners.empty());
    EXPECT_FALSE(world.NearestPoint({10, 0, 2}, 1.0f).has_value());
    // Half a unit beyond the edge and within the reach of 1, so the point is pulled back inside x
    // = 4 while z stays. The query at x = 10 is 6 units out and finds nothing.
    const auto near = world.NearestPoint({4.5f, 0.2f, 2}, 1.0f);
    ASSERT_TRUE(near.has_value());
    EXPECT_LT(near->x, 4.0f);
    EXPECT_NEAR(near->z, 2.0f, 1e-3f);
}

TEST_F(NavigationTest, BakeRefusesUnusableInputAndKeepsNoMesh) {
    Bake(LCorridor());
    struct Case {
        const char* name;
        NavBakeSettings settings;
        std::vector<NavObstacleBox> boxes;
        const char* reason;  // the result's one line
    };
    NavBakeSettings zeroCell;
    zeroCell.cellSize = 0.0f;
    // The corridors are 0.9 wide, and a radius of 0.6 taken from both sides needs 1.2.
    NavBakeSettings tooWide;  // a radius that erodes every corridor away
    tooWide.agentRadius = 0.6f;
    NavBakeSettings huge;  // more cells than any int can count
    // The span of 2e9 divided by the float nearest 0.1, which is slightly larger, gives the
    // 19999999702 cells per side named in the expected reason.
    huge.boundsMin = {-1e9f, 0.0f, -1e9f};
    huge.boundsMax = {1e9f, 0.0f, 1e9f};
    const Case cases[] = {
        {"no obstacles and no bounds", NavBakeSettings{}, {},
         "no bounds given and no obstacle to take them from"},
        {"bounds far too large", huge, LCorridor(),
         "19999999702 x 19999999702 cells is out of range (cell size 0.1)"},
        {"zero cell size", zeroCell, LCorridor(),
         "cell size, cell height and agent height must be > 0, agent radius and climb >= 0"},
        {"radius wider than the corridors", tooWide, Serpentine(),
         "nothing walkable is left (agent radius 0.6)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A good mesh is baked anew for each case, so that its absence afterwards is due to the
        // refused bake.
        ASSERT_TRUE(world.Bake(LCorridor(), settings));
        const auto before = world.MeshVersion();
        const NavBakeResult result = world.Bake(c.boxes, c.settings);
        EXPECT_FALSE(result);
        EXPECT_EQ(result.error, c.reason);
        EXPECT_FALSE(world.HasMesh());
        EXPECT_EQ(world.PolygonCount(), 0);
        // The version moves on a refused bake too, so a holder of the old number can tell that its
        // mesh is gone.
        EXPECT_NE(world.MeshVersion(), before);
    }
}

TEST_F(NavigationTest, AgentWalksToItsDestinationAtItsSpeedThenHasNoPath) {
    settings.boundsMin = {0, 0, 0};
    settings.boundsMax = {6, 0, 6};
    Bake({});
    NavAgent& agent = MakeAgent({1, 0, 1}, 2.0f);
    ASSERT_TRUE(agent.SetDestination({4, 0, 1}));
    EXPECT_TRUE(agent.HasPath());
    ASSERT_EQ(agent.Corners().size(), 2u);
    EXPECT_EQ(agent.Corners().front(), Vec3(1, 0, 1));

    // One second at speed 2 takes the agent from x = 1 to x = 3, with 1 unit still to go.
    Steps(50);  // one second
    const Vec3 p = agent.GetTransform().Position();
    EXPECT_NEAR(p.x, 3.0f, 1e-3f);
    EXPECT_NEAR(p.z, 1.0f, 1e-4f);
    EXPECT_TRUE(agent.HasPath());
    EXPECT_NEAR(agent.Velocity().x, 2.0f, 1e-3f);
    // The first corner follows the agent as it walks, so the list describes the way that remains.
    EXPECT_EQ(agent.Corners().front(), p);
    // Facing +x, the travel direction.
    EXPECT_NEAR(agent.GetTransform().Forward().x, 1.0f, 1e-3f);

    // The last unit takes 25 steps at 0.04 each; one more leaves room for rounding.
    Steps(26);
    EXPECT_FALSE(agent.HasPath());
    EXPECT_TRUE(agent.Corners().empty());
    EXPECT_LT(Distance(agent.GetTransform().Position(), {4, 0, 1}), 1e-3f);
    EXPECT_EQ(agent.Velocity(), Vec3(0.0f));
}

TEST_F(NavigationTest, AgentWalksAroundTheCornerOfAnLCorridorKeepingItsHeight) {
    Bake(LCorridor());
    NavAgent& agent = MakeAgent({3.5f, 0.25f, 0.5f}, 1.5f);
    ASSERT_TRUE(agent.SetDestination({0.5f, 0, 3.5f}));
    EXPECT_EQ(agent.Corners().size(), 3u);
    // Six seconds at 1.5 allow 9 units, and the path round the corner is no longer than 6.
    Steps(300);
    EXPECT_FALSE(agent.HasPath());
    const Vec3 p = agent.GetTransform().Position();
    EXPECT_NEAR(p.x, 0.5f, 0.05f);
    EXPECT_NEAR(p.z, 3.5f, 0.05f);
    // The destination was given at height 0, yet walking changes only x and z.
    EXPECT_FLOAT_EQ(p.y, 0.25f);
}

TEST_F(NavigationTest, StoppingDistanceEndsThePathShortOfTheDestination) {
    settings.boundsMin = {0, 0, 0};
    settings.boundsMax = {6, 0, 6};
    Bake({});
    NavAgent& agent = MakeAgent({1, 0, 1}, 2.0f);
    agent.stoppingDistance = 0.5f;
    ASSERT_TRUE(agent.SetDestination({4, 0, 1}));
    // Two seconds would allow 4 units, but the path ends after 2.5, at 4 - 0.5 = 3.5.
    Steps(100);
    EXPECT_FALSE(agent.HasPath());
    EXPECT_NEAR(agent.GetTransform().Position().x, 3.5f, 1e-3f);
}

// The level's ghosts stop 0.05 short of their points. A walk that ends a rounding error beyond
// that stopping point must still arrive, whatever side it comes from and whatever the frame
// time (1/60 s runs frames without a physics step, 0.04 s runs two steps a frame).
TEST_F(NavigationTest, AgentWithTheLevelsStoppingDistanceArrivesAtWholeAndHalfCoordinates) {
    settings.boundsMin = {0, 0, 0};
    settings.boundsMax = {12, 0, 12};
    Bake({});
    struct Case { Vec3 target; Vec3 from; };
    const std::vector<Case> cases = {
        {{7, 0, 9}, {3, 0, 9}},       {{7, 0, 9}, {11, 0, 9}},
        {{7, 0, 9}, {7, 0, 5}},       {{7, 0, 9}, {7, 0, 11.5f}},
        {{7.5f, 0, 9.5f}, {2.5f, 0, 9.5f}}, {{7.5f, 0, 9.5f}, {10.5f, 0, 9.5f}},
        {{2.5f, 0, 4.5f}, {2.5f, 0, 9}},    {{2.5f, 0, 4.5f}, {2.5f, 0, 1}},
        {{3, 0, 2}, {9.25f, 0, 2}},         {{3, 0, 2}, {3, 0, 8.75f}},
    };
    const float speeds[] = {0.6f, 0.9f, 1.0f, 1.1f};
    const float dts[] = {1.0f / 60.0f, 0.02f, 0.04f};
    for (const Case& c : cases) {
        for (float speed : speeds) {
            for (float dt : dts) {
                SCOPED_TRACE(::testing::Message() << "to (" << c.target.x << ", " << c.target.z
                                                  << ") from (" << c.from.x << ", " << c.from.z
                                                  << ") speed " << speed << " dt " << dt);
                NavAgent& agent = MakeAgent(c.from, speed);
                agent.stoppingDistance = 0.05f;
                ASSERT_TRUE(agent.SetDestination(c.target));
                const float walk = Distance(c.from, c.target) / speed;
                int frames = 0;
                // The time limit, the full walk plus a second, turns an agent that never arrives
                // into a failed check instead of an endless loop.
                while (agent.HasPath() && frames * dt < walk + 1.0f) {
                    scene.Frame(dt);
                    ++frames;
                }
                EXPECT_FALSE(agent.HasPath());
                // The tolerance is finer than one physics step's travel, which is 0.012 even at
                // the slowest speed, so the agent has to stop at the stopping distance itself and
                // not merely at the first step within it.
                EXPECT_NEAR(Distance(agent.GetTransform().Position(), c.target), 0.05f, 2e-3f);
                // The 120 combinations share one scene, so each finished agent is switched off
                // before the next one walks.
                agent.Object().SetActive(false);
            }
        }
    }
}

TEST_F(NavigationTest, ZeroSpeedHoldsTheAgentAndKeepsItsPathAndResetPathStopsIt) {
    settings.boundsMin = {0, 0, 0};
    settings.boundsMax = {6, 0, 6};
    Bake({});
    NavAgent& agent = MakeAgent({1, 0, 1}, 2.0f);
    ASSERT_TRUE(agent.SetDestination({5, 0, 1}));
    Steps(10);
    const Vec3 paused = agent.GetTransform().Position();
    // Speed 0 is a pause: the position must stay exactly equal and the path must survive, so that
    // raising the speed resumes the walk without a new destination.
    agent.SetSpeed(0.0f);
    Steps(20);
    EXPECT_EQ(agent.GetTransform().Position(), paused);
    EXPECT_TRUE(agent.HasPath());
    EXPECT_EQ(agent.Velocity(), Vec3(0.0f));

    agent.SetSpeed(2.0f);
    Steps(5);
    EXPECT_GT(agent.GetTransform().Position().x, paused.x);
    // Here the speed stays at 2, so it is the loss of the path that holds the agent.
    agent.ResetPath();
    EXPECT_FALSE(agent.HasPath());
    const Vec3 stopped = agent.GetTransform().Position();
    Steps(20);
    EXPECT_EQ(agent.GetTransform().Position(), stopped);
}

TEST_F(NavigationTest, DestinationWithoutAPathLeavesTheAgentWithoutOne) {
    NavAgent& agent = MakeAgent({1, 0, 1}, 2.0f);
    EXPECT_FALSE(agent.SetDestination({3, 0, 3}));  // nothing baked yet
    EXPECT_FALSE(agent.HasPath());

    settings.boundsMin = {0, 0, 0};
    settings.boundsMax = {6, 0, 6};
    Bake({});
    ASSERT_TRUE(agent.SetDestination({5, 0, 5}));
    agent.GetTransform().SetPosition({40, 0, 40});  // carried far off the mesh
    // The agent still had its path to (5, 5); a refused destination drops that one as well instead
    // of walking on along it.
    EXPECT_FALSE(agent.SetDestination({3, 0, 3}));
    EXPECT_FALSE(agent.HasPath());
    EXPECT_TRUE(agent.Corners().empty());
}

TEST_F(NavigationTest, RemovingAWallAndBakingAgainOpensTheWayForAWalkingAgent) {
    std::vector<NavObstacleBox> boxes;
    AddRoom(boxes, 0, 0, 6, 2);
    // Reaches through both long walls, from z = -0.05 to 2.05, so no gap remains at either end.
    boxes.push_back(Block(2.95f, -0.05f, 3.05f, 2.05f));  // splits the room in two
    Bake(boxes);
    const Vec3 goal{5, 0, 1};
    std::vector<Vec3> corners;
    EXPECT_EQ(world.FindPath({1, 0, 1}, goal, corners), NavPathStatus::Partial);

    NavAgent& agent = MakeAgent({1, 0, 1}, 2.0f);
    ASSERT_TRUE(agent.SetDestination(goal));
    // A fifth of a second moves the agent about 0.4, to x = 1.4, so it is still under way when the
    // mesh changes.
    Steps(10);
    EXPECT_TRUE(agent.HasPath());

    // The dividing wall was added last, so this removes it and keeps the room.
    boxes.pop_back();
    Bake(boxes);
    EXPECT_EQ(world.FindPath({1, 0, 1}, goal, corners), NavPathStatus::Complete);
    // No new destination is set: the path planned before ended short of the dividing wall, so
    // reaching the goal shows that the agent took up the new mesh by itself.
    Steps(150);
    EXPECT_FALSE(agent.HasPath());
    EXPECT_LT(Distance(agent.GetTransform().Position(), goal), 0.01f);
}

TEST_F(NavigationTest, SurfaceBakesIntoTheSceneWorldAndTellsWhetherItsMeshIsCurrent) {
    SceneObject& o = scene.CreateObject("surface");
    NavSurface& surface = o.AddComponent<NavSurface>();
    EXPECT_FALSE(surface.IsBaked());
    EXPECT_EQ(surface.PolygonCount(), 0);
    ASSERT_TRUE(surface.BakeObstacles(Serpentine()));
    EXPECT_TRUE(surface.IsBaked());
    EXPECT_GT(surface.PolygonCount(), 0);
    // The surface keeps no separate mesh: its bake goes into the same world that the fixture
    // queries.
    EXPECT_EQ(surface.PolygonCount(), world.PolygonCount());

    world.Bake(LCorridor(), settings);  // someone else's bake replaces it
    EXPECT_FALSE(surface.IsBaked());
    // The world does have a mesh now, but the surface reports 0 polygons because that mesh is not
    // its own.
    EXPECT_EQ(surface.PolygonCount(), 0);
}

}  // namespace

TEST_F(NavigationTest, StraightMoveIsWalkableOnlyWhereNoWallOrEdgeCutsIt) {
    // A marker value that shows whether the call wrote to the output.
    Vec3 start{9, 9, 9};
    EXPECT_FALSE(world.StraightWalkable({0.5f, 0, 0.5f}, {1.5f, 0, 0.5f}, &start));
    EXPECT_EQ(start, Vec3(9, 9, 9));  // no mesh: nothing snapped

    Bake(Serpentine());
    // The first wall ends at x = 5.05. The move at x = 5.5 clears it, while the slanted one from
    // (4.5, 0.5) to (5.5, 1.5) meets z = 1 at x = 5.0 and is cut.
    struct Case {
        const char* what;
        Vec3 from, to;
        bool walkable;
    } cases[] = {
        {"along a corridor", {0.5f, 0, 0.5f}, {4.5f, 0, 0.5f}, true},
        {"across the wall between two corridors", {2.5f, 0, 0.5f}, {2.5f, 0, 1.5f}, false},
        {"through the gap at a wall's end", {5.5f, 0, 0.5f}, {5.5f, 0, 1.5f}, true},
        {"past the corner of the gap", {4.5f, 0, 0.5f}, {5.5f, 0, 1.5f}, false},
        {"to a point outside the room", {0.5f, 0, 0.5f}, {0.5f, 0, -2.0f}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(world.StraightWalkable(c.from, c.to, &start), c.walkable) << c.what;
        EXPECT_LT(Distance(start, c.from), 0.05f) << c.what;
        // The path query agrees: a direct step is a path of two corners.
        std::vector<Vec3> corners;
        // Only walkable moves are compared, as a blocked one may still have a longer path round
        // the wall.
        if (c.walkable) {
            ASSERT_EQ(world.FindPath(c.from, c.to, corners), NavPathStatus::Complete) << c.what;
            EXPECT_EQ(corners.size(), 2u) << c.what;
        }
    }
    // A start off the mesh is snapped onto it first, as a path's start is.
    ASSERT_TRUE(world.StraightWalkable({-0.3f, 0, 0.5f}, {2.5f, 0, 0.5f}, &start));
    // The given start at x = -0.3 is outside the west wall, so the test runs from the snapped
    // point, which is inside the room.
    EXPECT_GT(start.x, 0.0f);
    // The start output can be left out; a start too far away to snap gives false.
    EXPECT_FALSE(world.StraightWalkable({50, 0, 50}, {1, 0, 1}));
}
