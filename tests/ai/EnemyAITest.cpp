// The ghost's record: what its start hook takes, and the two shared steps Stop and Calm.
#include <gtest/gtest.h>

#include "ai/EnemyAIProbe.h"
#include "ai/GhostFixture.h"


namespace {

using platform::Vec3;

// Suspends once a frame and never returns, so when a handle to it stops running, something outside
// has ended it.
platform::Routine Forever() {
    for (;;) co_await platform::NextFrame();
}

TEST(EnemyAI, StartTakesTheGhostsComponentsAndThePlainTuningThenIdles) {
    testing_support::GhostScene s;
    game::AIOptions& options = s.scene.Service<game::AIOptions>();
    // Each calm value differs from its escape twin, so a start hook that read the wrong set would
    // fail on the value itself: 0.7 against 9 for the curiosity time.
    options.Calm.TimeToCurious = 0.7f;
    options.Escape.TimeToCurious = 9.0f;
    options.Calm.ChaseDuration = 3.0f;
    options.Escape.ChaseDuration = 9.0f;
    options.Calm.LookAroundAngle = 40.0f;
    options.Escape.LookAroundAngle = 9.0f;
    options.Calm.DisableLookingAround = false;
    options.Escape.DisableLookingAround = true;
    options.SearchRadiusArea = 3;
    options.EnemyAreaToPatrol = game::PatrolAreaMode::Book;
    auto g = s.AddGhost("ghost", Vec3(1, 0, 1));
    // The fixture keeps the scene's load open until Run, so the start hook has not run yet and the
    // state still has its initial value.
    EXPECT_EQ(g.ai->CurrentState, game::AIStates::None) << "before start";
    s.Run();

    game::EnemyAIProbe probe{*g.ai};
    EXPECT_EQ(g.ai->CurrentState, game::AIStates::idle);
    EXPECT_EQ(g.ai->PathMover(), g.mover);
    EXPECT_EQ(g.ai->Attacker(), g.attack);
    EXPECT_EQ(g.ai->SelfInfo(), g.unit);
    // This compares addresses, so a private copy holding equal values would fail.
    EXPECT_EQ(&probe.ModeSettings(), &options.Calm) << "the calm set of the scene's record";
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
    // Stop clears the handle it is given, so this copy is what can still tell whether the routine
    // itself ended.
    const platform::RoutineHandle started = probe.LookAround();
    ASSERT_TRUE(started.IsRunning());
    probe.Stop(probe.LookAround());
    EXPECT_FALSE(started.IsRunning());
    EXPECT_FALSE(probe.LookAround());
    probe.Stop(probe.LookAround());  // a null handle: nothing happens
    EXPECT_FALSE(probe.LookAround());

    // The ghost is already idle after Run. State, movement and the running away flag are first
    // moved off their resting values, or the checks below would pass even if Calm did nothing.
    g.ai->CurrentState = game::AIStates::chase;
    g.mover->MovementType = game::MovementType::Chase;
    probe.RunningAway() = true;
    probe.Calm();
    EXPECT_EQ(g.ai->CurrentState, game::AIStates::idle);
    EXPECT_EQ(g.mover->MovementType, game::MovementType::Walk);
    EXPECT_FALSE(probe.RunningAway());
}

}  // namespace
