// The ghost's record: what its start hook takes, and the two shared steps Stop and Calm.
#include <gtest/gtest.h>

#include "ai/EnemyAIProbe.h"
#include "ai/GhostFixture.h"


namespace {

using platform::Vec3;

platform::Routine Forever() {
    for (;;) co_await platform::NextFrame();
}

TEST(EnemyAI, StartTakesTheGhostsComponentsAndThePlainTuningThenIdles) {
    game::AIOptions::TimeToCurious = 0.7f;
    game::AIOptions::TimeToCuriousEscape = 9.0f;
    game::AIOptions::ChaseDuration = 3.0f;
    game::AIOptions::ChaseDurationEscape = 9.0f;
    game::AIOptions::LookAroundAngle = 40.0f;
    game::AIOptions::LookAroundAngleEscape = 9.0f;
    game::AIOptions::DisableLookingAround = false;
    game::AIOptions::DisableLookingAroundEscape = true;
    game::AIOptions::SearchRadiusArea = 3;
    game::AIOptions::EnemyAreaToPatrol = game::PatrolAreaMode::Book;
    testing_support::GhostScene s;
    auto g = s.AddGhost("ghost", Vec3(1, 0, 1));
    EXPECT_EQ(g.ai->CurrentState, game::AIStates::None) << "before start";
    s.Run();

    game::EnemyAIProbe probe{*g.ai};
    EXPECT_EQ(g.ai->CurrentState, game::AIStates::idle);
    EXPECT_EQ(g.ai->PathMover(), g.mover);
    EXPECT_EQ(g.ai->Attacker(), g.attack);
    EXPECT_EQ(g.ai->SelfInfo(), g.unit);
    EXPECT_EQ(probe.TimeToCurious(), 0.7f);
    EXPECT_EQ(probe.ChaseDuration(), 3.0f);
    EXPECT_EQ(probe.LookAroundAngle(), 40.0f);
    EXPECT_FALSE(probe.DisableLookingAround());
    EXPECT_EQ(probe.SearchRadius(), 3);
    EXPECT_EQ(probe.Mode(), game::PatrolAreaMode::Book);
    EXPECT_TRUE(g.ai->SearchArea.empty());
    EXPECT_TRUE(g.ai->PatrolArea.empty());
}

TEST(EnemyAI, StopEndsTheRoutineAndClearsItsHandleAndCalmWalksBackToIdle) {
    testing_support::GhostScene s;
    auto g = s.AddGhost("ghost", Vec3(1, 0, 1));
    s.Run();
    game::EnemyAIProbe probe{*g.ai};

    probe.LookAround() = g.ai->StartRoutine(Forever());
    const platform::RoutineHandle started = probe.LookAround();
    ASSERT_TRUE(started.IsRunning());
    probe.Stop(probe.LookAround());
    EXPECT_FALSE(started.IsRunning());
    EXPECT_FALSE(probe.LookAround());
    probe.Stop(probe.LookAround());  // a null handle: nothing happens
    EXPECT_FALSE(probe.LookAround());

    g.ai->CurrentState = game::AIStates::chase;
    g.mover->MovementType = game::MovementType::Chase;
    probe.RunningAway() = true;
    probe.Calm();
    EXPECT_EQ(g.ai->CurrentState, game::AIStates::idle);
    EXPECT_EQ(g.mover->MovementType, game::MovementType::Walk);
    EXPECT_FALSE(probe.RunningAway());
}

}  // namespace
