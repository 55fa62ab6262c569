// The ghost's mover: speeds by movement type, the two path queries, the lean and its effects.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/GhostFixture.h"

namespace {

using platform::Vec3;
using testing_support::Block;
using testing_support::GhostScene;

// Euler angles may come back as 0 to 360, so 350 is turned into -10; otherwise a slight backward
// lean would compare as a huge forward one.
float Pitch(const testing_support::Ghost& g) {
    float x = platform::RotationToEuler(g.body->GetTransform().LocalRotation()).x;
    return x > 180.0f ? x - 360.0f : x;
}

TEST(AIMover, MoveToDestinationGivesTheAgentTheSpeedOfTheMovementTypeAtThatCall) {
    GhostScene s;
    auto g = s.AddGhost("ghost", Vec3(1, 0, 1));
    s.Run();
    const struct {
        game::MovementType type;
        float speed;
    } cases[] = {{game::MovementType::Walk, 0.5f},
                 {game::MovementType::Search, 1.0f},
                 {game::MovementType::Chase, 2.0f},
                 {game::MovementType::Escape, 3.0f}};
    // The test sets none of these speeds itself, so the expected numbers have to follow the tuning
    // values the scene starts with.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        g.mover->MovementType = c.type;
        g.mover->MoveToDestination(Vec3(6, 0, 6));
        EXPECT_EQ(g.agent->Speed(), c.speed);
        EXPECT_TRUE(g.mover->isMoving());
    }
    g.mover->MovementType = game::MovementType::Walk;
    // The last pass left Escape's 3; Walk's own speed is 0.5, so an unchanged 3 shows that setting
    // the type alone does not reach the agent.
    EXPECT_EQ(g.agent->Speed(), 3.0f) << "a new type takes effect at the next call only";
    g.mover->StopMoving();
    EXPECT_FALSE(g.mover->isMoving());
}

TEST(AIMover, PathQueriesMeasureAFreshPathAndLeaveTheAgentAlone) {
    // A wall from x 2 to 8 across z 3.9 ... 4.1 leaves a gap on the left: from the bottom right
    // to the top right the path turns round the wall's left end.
    GhostScene s({Block(2, 3.9f, 8, 4.1f)});
    // The ghost stands at 0.4 while the targets lie at 0, so a query that ignored this difference
    // in height would show it in the lengths and directions below.
    auto g = s.AddGhost("ghost", Vec3(6, 0.4f, 2));
    s.Run();

    // From z 2 to 0.5 is 1.5; with the height of 0.4 counted in, it would be about 1.55 and miss
    // the tolerance.
    EXPECT_NEAR(g.mover->GetPathLength(Vec3(6, 0, 0.5f)), 1.5f, 1e-3f) << "straight";
    EXPECT_EQ(g.mover->GetDirectionToNextWaypointInCalculatedPath(Vec3(3, 0, 2)), Vec3(-1, 0, 0));

    std::vector<Vec3> corners;
    s.scene.Service<platform::NavigationWorld>().CalculatePath(Vec3(6, 0, 2), Vec3(6, 0, 6), corners);
    // Three corners mean at least one turn, without which the sum below would only repeat the
    // straight case.
    ASSERT_GE(corners.size(), 3u);
    float legs = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i) legs += platform::Distance(corners[i - 1], corners[i]);
    EXPECT_NEAR(g.mover->GetPathLength(Vec3(6, 0, 6)), legs, 1e-3f) << "the sum of the legs";
    // The straight distance is 4, but going round the wall's end at x 2 takes about 4.4 on each
    // side of it, so more than 8 proves the detour.
    EXPECT_GT(legs, 8.0f);
    const Vec3 toTurn = g.mover->GetDirectionToNextWaypointInCalculatedPath(Vec3(6, 0, 6));
    EXPECT_NEAR(glm::length(toTurn), 1.0f, 1e-5f);
    EXPECT_LT(toTurn.x, 0.0f) << "first towards the gap on the left";
    EXPECT_EQ(toTurn.y, 0.0f) << "the corners are taken at the ghost's own height";

    // The queries above must not have given the agent a path or moved the ghost.
    EXPECT_FALSE(g.mover->isMoving());
    EXPECT_EQ(g.object->GetTransform().Position(), Vec3(6, 0.4f, 2));

    // No path at all (far off the mesh) gives 0 and the zero vector.
    EXPECT_EQ(g.mover->GetPathLength(Vec3(40, 0, 40)), 0.0f);
    EXPECT_EQ(g.mover->GetDirectionToNextWaypointInCalculatedPath(Vec3(40, 0, 40)), Vec3(0.0f));
}

// A walking speed of 0 holds the ghost in place with its path kept, so the path alone decides.
struct LeanScene {
    GhostScene s;
    testing_support::Ghost g;
    explicit LeanScene(bool withBody = true) {
        // The zero is in the record while the ghost is added and started; 0.5 is back before a
        // test calls Travel.
        s.scene.Service<game::AIOptions>().EnemyPatrolSpeed = 0.0f;
        g = s.AddGhost("ghost", Vec3(1, 0, 1), withBody);
        g.ai->SetEnabled(false);  // the lean alone: no stage machine giving its own orders
        s.Run();
        s.scene.Service<game::AIOptions>().EnemyPatrolSpeed = 0.5f;
    }
    void Travel() { g.mover->MoveToDestination(Vec3(6, 0, 6)); }
    void Frames(int n) {
        // The fixed step of 0.1 seconds makes the ease close 3 x 0.1 = 0.3 of the remaining angle
        // in each frame, which the frame counts in the tests rely on.
        for (int i = 0; i < n; ++i) s.scene.Frame(0.1f);
    }
    std::pair<bool, bool> Flags() const { return {g.mover->StartedToTilt(), g.mover->IsTilt()}; }
};

// Each pair is StartedToTilt, then IsTilt. The first flag is off again once the full lean is
// reached, so the flags take turns rather than add up.
constexpr std::pair<bool, bool> kUpright{false, false}, kLeaning{true, false}, kTilted{false, true};

TEST(AIMover, LeansForwardWhileTravellingAndEasesBackUprightWhenThePathEnds) {
    LeanScene l;
    l.Travel();
    l.Frames(1);
    EXPECT_EQ(l.Flags(), kLeaning);
    EXPECT_NEAR(Pitch(l.g), 15.0f * 0.3f, 0.01f) << "an ease of 3 per second of frame time";
    EXPECT_TRUE(l.g.moveEffect->IsPlaying());
    EXPECT_TRUE(l.g.trailEffect->IsPlaying());
    // After n frames 15 x 0.7^n degrees are left: about 1.2 after seven and 0.86 after eight, so
    // nine in all get inside the last degree with one to spare.
    l.Frames(8);
    EXPECT_EQ(l.Flags(), kTilted);
    EXPECT_NEAR(Pitch(l.g), 15.0f, 1e-3f) << "snapped within the last degree";

    l.g.mover->StopMoving();
    l.Frames(1);
    EXPECT_FALSE(l.g.moveEffect->IsPlaying()) << "effects follow the path at once";
    EXPECT_FALSE(l.g.trailEffect->IsPlaying());
    EXPECT_EQ(l.Flags(), kTilted) << "easing back, still flagged tilted";
    EXPECT_LT(Pitch(l.g), 15.0f);
    // Easing back shrinks the angle at the same rate, so nine frames in all are enough again.
    l.Frames(8);
    EXPECT_EQ(l.Flags(), kUpright);
    EXPECT_NEAR(Pitch(l.g), 0.0f, 1e-3f);
}

TEST(AIMover, AStopBeforeTheFullLeanEasesBackFromThePartialLean) {
    LeanScene l;
    l.Travel();
    // Two frames reach 15 x (1 - 0.49) = 7.65 degrees, about half the lean and well short of the
    // snap.
    l.Frames(2);
    const float partial = Pitch(l.g);
    ASSERT_EQ(l.Flags(), kLeaning);
    l.g.mover->StopMoving();
    l.Frames(1);
    EXPECT_LT(Pitch(l.g), partial);
    // The flag for a started lean stays on during the way back and clears only when the ghost is
    // upright.
    EXPECT_EQ(l.Flags(), kLeaning);
    l.Frames(10);
    EXPECT_EQ(l.Flags(), kUpright);
    EXPECT_NEAR(Pitch(l.g), 0.0f, 1e-3f);
}

TEST(AIMover, TravellingAgainWhileEasingBackFromTheTiltHoldsThePartialLean) {
    LeanScene l;
    l.Travel();
    l.Frames(9);
    ASSERT_EQ(l.Flags(), kTilted);
    l.g.mover->StopMoving();
    // Two frames back from 15 degrees leave about 7.35, far enough from both ends to show whether
    // the angle moves afterwards.
    l.Frames(2);
    const float held = Pitch(l.g);
    l.Travel();
    l.Frames(3);
    // A lean that started afresh would have raised the angle during these three frames; the tilted
    // flag stays on instead, and the angle resumes its way down only after the next stop.
    EXPECT_FLOAT_EQ(Pitch(l.g), held);
    EXPECT_EQ(l.Flags(), kTilted);
    l.g.mover->StopMoving();
    l.Frames(10);
    EXPECT_EQ(l.Flags(), kUpright);
}

TEST(AIMover, WithoutABodyToLeanNoEffectPlaysButTheGhostStillTravels) {
    LeanScene l(false);
    l.Travel();
    l.Frames(3);
    // The path is there, so the effects are off for want of a body, not for want of travel. Pitch
    // reads the body and cannot be used here.
    EXPECT_TRUE(l.g.mover->isMoving());
    EXPECT_FALSE(l.g.moveEffect->IsPlaying());
    EXPECT_FALSE(l.g.trailEffect->IsPlaying());
    EXPECT_EQ(l.Flags(), kUpright);
}

}  // namespace
