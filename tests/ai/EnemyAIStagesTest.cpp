// The ghost's stages: the escalation while the player is in view, the calming once he is lost,
// pause and resume, the escape values, the sensing reaction and the patrol cycle of both modes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ai/AIAttack.h"
#include "ai/FlairArea.h"
#include "ai/BrainFixture.h"

namespace {

using game::AIStates;
using game::FOWMaterial;
using game::MovementType;
using platform::Vec3;
using testing_support::BrainOptions;
using testing_support::BrainScene;

// The book decides the behaviour: a ghost holding one is aggressive, one without escapes.
// Positions stay at the fixture's defaults.
BrainOptions Mode(bool withBook) {
    BrainOptions o;
    o.withBook = withBook;
    return o;
}

TEST(EnemyAIStages, InViewTheStageRisesOneStepPerTimerFromTheSightingAndEndsInChase) {
    // Both modes climb on the same 1 s timers. Holding no book changes how the ghost behaves, but
    // its tuning stays the calm set until SetEscapeSettings switches it, so the 9 s and 3 s escape
    // timers play no part here.
    for (bool withBook : {true, false}) {
        SCOPED_TRACE(withBook ? "aggressive" : "escape");
        BrainScene b(Mode(withBook));
        b.options().EnemyChaseSpeed = 0.0f;  // the chase itself is another test's
        b.Run();
        EXPECT_EQ(b.State(), AIStates::idle);
        b.See(true);
        b.Seconds(0.9f);
        // Below curious, not equal to idle, because idle and patrol can alternate while the first
        // timer runs. This and similar checks rely on the order of the enum's values.
        EXPECT_LT(b.State(), AIStates::curious);
        EXPECT_EQ(b.Count("seen"), 1);
        b.Seconds(0.2f);
        EXPECT_EQ(b.State(), AIStates::curious);
        EXPECT_EQ(b.fow->FOWMode, FOWMaterial::attention);
        EXPECT_EQ(b.g.mover->MovementType, MovementType::Search);
        EXPECT_EQ(b.Symbol(), "search");
        b.Seconds(1.0f);
        EXPECT_EQ(b.State(), AIStates::search);
        // The checks bracket each change: 0.9 and 1.1 s around curious, 2.1 s just after search,
        // then 2.9 and 3.1 s around chase.
        b.Seconds(0.8f);
        EXPECT_EQ(b.State(), AIStates::search);
        b.Seconds(0.2f);
        EXPECT_EQ(b.State(), AIStates::chase) << "1 + 1 + 1 seconds from the sighting";
        EXPECT_EQ(b.fow->FOWMode, FOWMaterial::alarm);
        EXPECT_EQ(b.g.mover->MovementType, withBook ? MovementType::Chase : MovementType::Escape);
        EXPECT_EQ(b.probe().Player().Get(), &b.PlayerTransform());
        EXPECT_TRUE(b.probe().RunningAway());
        EXPECT_EQ(b.Symbol(), withBook ? "chase" : "fear");
        b.Seconds(3.0f);
        EXPECT_EQ(b.State(), AIStates::chase) << "no escalation past chase";
        EXPECT_EQ(b.Count("seen"), 1);
    }
}

TEST(EnemyAIStages, ABriefSightingNeverMakesTheGhostCuriousAndClearsTheSuspicion) {
    BrainScene b;
    b.Run();
    b.See(true);
    b.Seconds(0.5f);
    b.See(false);
    b.Steps(1);
    EXPECT_EQ(b.Count("lost"), 1);
    EXPECT_FALSE(b.probe().SuspiciousFlag());
    EXPECT_FALSE(b.probe().Calming()) << "calming from below curious ends at once";
    // Longer than the 1 s to curious, so an escalation left running by the loss would show here.
    b.Seconds(3.0f);
    EXPECT_LT(b.State(), AIStates::curious);
}

// Losing the player starts the calming from the stage reached; each case lists the stage at
// points of time after the loss.
TEST(EnemyAIStages, LosingThePlayerLowersTheStageOnTheTimersOfTheStageReached) {
    struct Case {
        const char* name;
        AIStates from;
        bool sensing;
        std::vector<std::pair<float, AIStates>> timeline;  // seconds after the loss
    };
    // The curious wait is doubled only when the calming starts there: 2 x 1 = 2 s. Reached from
    // above it is 1 s, so search takes 2 + 1 = 3 s to idle, and chase 4 + 2 + 1 = 7 s. Sensing
    // replaces the 2 s of search with 3 s, giving 3 + 1 = 4 s.
    const std::vector<Case> cases = {
        {"curious: twice its duration", AIStates::curious, false,
         {{1.9f, AIStates::curious}, {2.1f, AIStates::idle}}},
        {"search", AIStates::search, false,
         {{1.9f, AIStates::search}, {2.1f, AIStates::curious}, {3.1f, AIStates::idle}}},
        {"search while sensing", AIStates::search, true,
         {{2.9f, AIStates::search}, {3.1f, AIStates::curious}, {4.1f, AIStates::idle}}},
        {"chase", AIStates::chase, false,
         {{3.9f, AIStates::chase},
          {4.1f, AIStates::search},
          {6.1f, AIStates::curious},
          {7.1f, AIStates::idle}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BrainScene b;
        // Without speed the ghost cannot reach the player, so a catch cannot cut the timeline
        // short.
        b.options().EnemyChaseSpeed = 0.0f;
        b.options().EnemySearchSpeed = 0.0f;
        b.Run();
        b.ai().CurrentState = c.from;
        // The flag stands for a sighting that has already happened. With the view empty, the next
        // step then counts as losing the player and starts the calming.
        b.probe().SuspiciousFlag() = true;
        b.probe().Sensing() = c.sensing;
        if (c.from == AIStates::chase) b.probe().Player() = &b.PlayerTransform();
        b.Steps(1);  // lost: the calming starts
        ASSERT_TRUE(b.probe().Calming());
        float at = 0.0f;
        for (auto [t, stage] : c.timeline) {
            // The times in the table count from the loss, so only the difference is waited: from
            // 3.9 to 4.1 is 0.2 s.
            b.Seconds(t - at);
            at = t;
            EXPECT_EQ(b.State(), stage) << at << " s after the loss";
            if (stage == AIStates::curious && c.from != AIStates::curious) {
                EXPECT_EQ(b.Symbol(), "search");
                EXPECT_EQ(b.g.mover->MovementType, MovementType::Search);
                EXPECT_FALSE(b.probe().Sensing());
                EXPECT_FALSE(b.probe().Player()) << "cleared on the way down from chase";
            }
            if (c.from == AIStates::chase && stage == AIStates::chase) {
                EXPECT_TRUE(b.probe().Player()) << "still chased while the ghost calms in chase";
            }
        }
        EXPECT_EQ(b.fow->FOWMode, FOWMaterial::calm);
        EXPECT_EQ(b.Symbol(), "idle");
        EXPECT_EQ(b.g.mover->MovementType, MovementType::Walk);
        EXPECT_FALSE(b.probe().RunningAway());
        EXPECT_TRUE(b.ai().SearchArea.empty());
    }
}

TEST(EnemyAIStages, ASightingWhileCalmingRestartsTheEscalationFromTheStageReached) {
    BrainScene b;
    b.Run();
    b.See(true);
    b.Seconds(1.1f);
    ASSERT_EQ(b.State(), AIStates::curious);
    b.See(false);
    b.Seconds(1.5f);  // less than twice the curious duration
    EXPECT_EQ(b.State(), AIStates::curious);
    b.See(true);
    // 1.5 + 0.9 = 2.4 s have passed since the loss, more than the 2 s the calming needed. Still
    // being curious shows that the new sighting stopped it.
    b.Seconds(0.9f);
    EXPECT_EQ(b.State(), AIStates::curious) << "a full wait to search, from the new sighting";
    b.Seconds(0.2f);
    EXPECT_EQ(b.State(), AIStates::search);
    EXPECT_EQ(b.Count("seen"), 2);
    EXPECT_EQ(b.Count("lost"), 1);
}

// A pause stops the running timer routine; the resume starts it over from its first step, so
// the time it had waited is lost.
TEST(EnemyAIStages, PauseAndResumeRestartTheRunningTimerRoutine) {
    for (bool inView : {true, false}) {
        SCOPED_TRACE(inView ? "escalation" : "calming");
        BrainScene b;
        b.Run();
        b.See(true);
        b.Seconds(1.1f);
        ASSERT_EQ(b.State(), AIStates::curious);
        if (!inView) {
            b.See(false);
            b.Steps(1);
        }
        // Half a second of the wait is spent before the pause. If it were kept, the escalation
        // would finish about 0.4 s after the resume and fail the check at 0.9 s.
        b.Seconds(0.5f);
        b.s.scene.SetPaused(true);
        // The handles are read one step after the pause is set, when the brain has had a step to
        // react to it.
        b.Steps(1);
        EXPECT_FALSE(b.probe().Escalation());
        EXPECT_FALSE(b.probe().Calming());
        EXPECT_FALSE(b.probe().LookAround());
        EXPECT_FALSE(b.probe().RotateTo());
        b.Seconds(3.0f);
        EXPECT_EQ(b.State(), AIStates::curious) << "nothing moves while paused";
        b.s.scene.SetPaused(false);
        // Escalation: a full 1 s to search again; calming: a full 2 s to idle again.
        const float full = inView ? 1.0f : 2.0f;
        b.Seconds(full - 0.1f);
        EXPECT_EQ(b.State(), AIStates::curious);
        b.Seconds(0.2f);
        EXPECT_EQ(b.State(), inView ? AIStates::search : AIStates::idle);
    }
}

TEST(EnemyAIStages, ACaughtGhostsBookVanishingLaterRecordsNothingForIt) {
    BrainScene b;
    b.Run();
    b.ai().Object().SetActive(false);  // as its death leaves it
    // Called directly, as the book's event would do, while the ghost's object is already inactive.
    // The call must leave no entry in the log.
    b.ai().SetEscapeSettings(*b.vanishing);
    EXPECT_EQ(b.Count("escapeSettings"), 0);
}

TEST(EnemyAIStages, EscapeValuesTakeEffectFromTheRunningRoutinesNextWait) {
    BrainScene b;
    b.Run();
    b.See(true);
    b.Seconds(0.5f);
    // The switch comes 0.5 s into the first wait, which still ends at 1 s. The next wait begins
    // there and takes the escape TimeToSearch of 3 s, so search is due at 4 s: the checks are at
    // 3.9 and 4.1 s.
    b.ai().SetEscapeSettings(*b.vanishing);
    EXPECT_EQ(b.Count("escapeSettings"), 1);
    b.Seconds(0.6f);
    EXPECT_EQ(b.State(), AIStates::curious) << "the wait begun keeps the plain 1 s";
    b.Seconds(2.8f);
    EXPECT_EQ(b.State(), AIStates::curious) << "the next wait is the escape 3 s";
    b.Seconds(0.2f);
    EXPECT_EQ(b.State(), AIStates::search);
    EXPECT_EQ(b.probe().TimeToCurious(), 9.0f);
    EXPECT_EQ(b.probe().SearchRadius(), 2) << "the search radius has no escape value";
}

TEST(EnemyAIStages, TheBookVanishingSwitchesTheGhostToItsEscapeValues) {
    BrainScene b;
    b.Run();
    // Raised through the event and not by a direct call, so this also covers the ghost's
    // subscription to the book named in its _bookDeactivator field.
    b.vanishing->OnBookDisappearing.Raise(*b.vanishing);
    EXPECT_EQ(b.probe().TimeToCurious(), 9.0f);
    EXPECT_EQ(b.probe().ChaseDuration(), 9.0f);
    EXPECT_EQ(b.State(), AIStates::idle) << "the stage is not touched";
}

// A player close behind a wall: 0.8 s standing alerted, then a search around him that calms
// down on the sensing timer.
TEST(EnemyAIStages, APlayerSensedBehindAWallSendsTheGhostSearchingAroundHim) {
    BrainOptions o;
    o.playerAt = Vec3(3, 0, 1);
    BrainScene b(o);
    // The wall stands halfway between the ghost at x = 1 and the player at x = 3. It blocks rays
    // only, so the ghost can still walk to him once it searches.
    b.AddWall(Vec3(2, 0, 1), Vec3(0.2f, 1, 2));
    b.Run();
    b.ai().SensePlayer(b.PlayerTransform());
    EXPECT_EQ(b.State(), AIStates::None);
    EXPECT_EQ(b.fow->FOWMode, FOWMaterial::attention);
    EXPECT_EQ(b.Symbol(), "search");
    EXPECT_TRUE(b.ai().IsSensing());
    EXPECT_EQ(b.Count("sensed"), 1);
    b.ai().SensePlayer(b.PlayerTransform());
    EXPECT_EQ(b.Count("sensed"), 1) << "one reaction at a time";
    b.Seconds(0.7f);
    EXPECT_EQ(b.State(), AIStates::None);
    EXPECT_FALSE(b.g.mover->isMoving());
    // The two waits bracket the end of the reaction at 0.8 s: 0.7 s is still None, 0.9 s is
    // search.
    b.Seconds(0.2f);
    EXPECT_EQ(b.State(), AIStates::search);
    EXPECT_EQ(b.g.mover->MovementType, MovementType::Search);
    EXPECT_FALSE(b.probe().SenseRoutine());
    b.Steps(1);
    EXPECT_EQ(b.Count("lost"), 1) << "the sensed player is out of view: the calming starts";
    // The reaction ended at 0.8 s and the calming began right after, so its 3 s run out at about
    // 3.8 s. The checks fall at about 3.7 and 3.9 s, and the 1 s of curious then leads to idle.
    b.Seconds(2.8f);
    EXPECT_EQ(b.State(), AIStates::search) << "the sensing duration, 3 s";
    b.Seconds(0.2f);
    EXPECT_EQ(b.State(), AIStates::curious);
    b.Seconds(1.0f);
    EXPECT_EQ(b.State(), AIStates::idle);
}

TEST(EnemyAIStages, NoSensingWithoutAWallInViewOrAboveThePatrolStages) {
    struct Case {
        const char* name;
        bool wall;
        bool inView;
        AIStates stage;
    };
    // Each case breaks one condition and keeps the other two, so a reaction that starts points at
    // the condition no longer checked.
    for (const Case& c : {Case{"no wall between", false, false, AIStates::idle},
                          Case{"in view", true, true, AIStates::idle},
                          Case{"curious", true, false, AIStates::curious}}) {
        SCOPED_TRACE(c.name);
        BrainOptions o;
        o.playerAt = Vec3(3, 0, 1);
        BrainScene b(o);
        if (c.wall) b.AddWall(Vec3(2, 0, 1), Vec3(0.2f, 1, 2));
        b.Run();
        b.ai().CurrentState = c.stage;
        b.See(c.inView);
        b.ai().SensePlayer(b.PlayerTransform());
        EXPECT_FALSE(b.probe().SenseRoutine());
        EXPECT_FALSE(b.ai().IsSensing());
        EXPECT_EQ(b.State(), c.stage);
    }
}

TEST(EnemyAIStages, ASensedPlayerSteppingIntoViewStopsTheReactionAndEscalatesFromNone) {
    BrainOptions o;
    o.playerAt = Vec3(3, 0, 1);
    BrainScene b(o);
    b.AddWall(Vec3(2, 0, 1), Vec3(0.2f, 1, 2));
    b.Run();
    b.ai().SensePlayer(b.PlayerTransform());
    // Halfway through the 0.8 s reaction. Once the sighting stops it the stage stays None, and the
    // wait to curious starts from zero, so the checks lie just before and just after 1 s from the
    // sighting.
    b.Seconds(0.4f);
    b.See(true);
    b.Steps(1);
    EXPECT_FALSE(b.probe().SenseRoutine());
    EXPECT_FALSE(b.ai().IsSensing());
    b.Seconds(0.9f);
    EXPECT_EQ(b.State(), AIStates::None) << "the full wait to curious, from the sighting";
    b.Seconds(0.2f);
    EXPECT_EQ(b.State(), AIStates::curious);
}

TEST(EnemyAIStages, ASensedPlayerGoneAfterTheReactionLeavesTheGhostIdleAndSensing) {
    BrainOptions o;
    o.playerAt = Vec3(3, 0, 1);
    BrainScene b(o);
    b.AddWall(Vec3(2, 0, 1), Vec3(0.2f, 1, 2));
    b.Run();
    b.ai().SensePlayer(b.PlayerTransform());
    // He disappears inside the 0.8 s reaction, so its end finds no one to search for. The
    // fixture's player pointer must not be used after this, which rules out See(true) and
    // PlayerTransform().
    b.s.scene.Destroy(b.player->Object());
    b.Seconds(1.0f);
    EXPECT_LT(b.State(), AIStates::curious);
    // The log is searched because the patrol cycle may already have moved the stage on from idle.
    // In a stage entry, field 1 is the stage left and field 2 the stage entered.
    bool backToIdle = false;
    for (const auto& e : b.s.Log())
        backToIdle |= e.kind == "stage" && std::get<std::string>(e.fields[1].value) == "None" &&
                      std::get<std::string>(e.fields[2].value) == "idle";
    EXPECT_TRUE(backToIdle);
    EXPECT_TRUE(b.ai().IsSensing());
    EXPECT_EQ(b.fow->FOWMode, FOWMaterial::attention);
}

// The patrol cycle: in aggressive mode idle travels and patrol looks around, in escape mode the
// other way round. Looking around is off, so every look-around ends at once.
TEST(EnemyAIStages, ThePatrolCycleLabelsItsHalvesByMode) {
    for (bool withBook : {true, false}) {
        SCOPED_TRACE(withBook ? "aggressive" : "escape");
        BrainScene b(Mode(withBook));
        b.Run();
        // Nine entries: points under 2 x 3 units of path are taken.
        b.ai().PatrolArea = std::vector<Vec3>(9, Vec3(3, 0, 1));
        // The points are all the same, so whichever is drawn, the ghost goes to (3, 0, 1), 2 units
        // away. An aggressive ghost needs one more step than an escaping one, as it looks around
        // before it travels.
        b.Steps(1);
        if (withBook) {
            EXPECT_EQ(b.State(), AIStates::patrol) << "idle, standing: look around";
            EXPECT_FALSE(b.g.mover->isMoving());
            b.Steps(1);
        }
        EXPECT_TRUE(b.g.mover->isMoving()) << "travel to the patrol point";
        EXPECT_EQ(b.State(), withBook ? AIStates::idle : AIStates::patrol);
        b.Steps(2);
        EXPECT_EQ(b.State(), withBook ? AIStates::idle : AIStates::patrol) << "while travelling";
        // Ample time to arrive. The cycle goes on afterwards, but with one place to go the ghost
        // stays near x = 3, so the position can be checked whatever half it is in.
        b.Seconds(12.0f);
        EXPECT_NEAR(b.g.object->GetTransform().Position().x, 3.0f, 0.2f);
    }
}

TEST(EnemyAIStages, AStandingGhostThatSeesThePlayerTurnsToHimFromCurious) {
    BrainOptions o;
    o.playerAt = Vec3(5, 0, 1);  // along +x
    BrainScene b(o);
    b.Run();
    b.g.object->GetTransform().SetEulerAngles({0, 0, 0});
    b.ai().CurrentState = AIStates::curious;
    b.probe().SuspiciousFlag() = true;
    b.See(true);
    b.Steps(1);
    const float yaw = b.g.object->GetTransform().EulerAngles().y;
    EXPECT_NEAR(yaw, 90.0f * 0.1f, 1.0f) << "a slerp by 5 x 0.02 of the way";
    // Each step closes a tenth of the angle left, so the turn slows down as it nears him: 9
    // degrees in the first step, 8.1 in the second. About 43 steps bring it within a degree, and 3
    // s give 150.
    b.Seconds(3.0f);
    EXPECT_NEAR(b.g.object->GetTransform().EulerAngles().y, 90.0f, 1.0f);
}

TEST(EnemyAIStages, AChasingGhostCatchesThePlayerInRangeAndStops) {
    BrainOptions o;
    o.playerAt = Vec3(1.5f, 0, 1);
    BrainScene b(o);
    b.Run();
    // Stage, flag and player are set by hand to what a finished escalation leaves, so the first
    // step already attacks. The player is half a unit away, within reach.
    b.ai().CurrentState = AIStates::chase;
    b.probe().SuspiciousFlag() = true;
    b.probe().Player() = &b.PlayerTransform();
    b.See(true);
    b.Steps(1);
    EXPECT_FALSE(b.player->Object().ActiveSelf());
    EXPECT_EQ(b.Count("playerCaught"), 1);
    EXPECT_FALSE(b.ai().Enabled());
    EXPECT_FALSE(b.g.mover->isMoving()) << "the ghost stays where it caught";
    EXPECT_FALSE(b.symbols->Object().ActiveSelf()) << "the symbols hide with the brain";
}

TEST(EnemyAIStages, ASightingWhileCalmingInChaseWaitsForSearchThenEscalatesFromThere) {
    BrainScene b;
    b.options().EnemyChaseSpeed = 0.0f;
    b.Run();
    b.ai().CurrentState = AIStates::chase;
    b.probe().SuspiciousFlag() = true;
    b.probe().Player() = &b.PlayerTransform();
    b.Steps(1);  // lost: calming from chase, 4 s
    // Seen again 1 s into the 4 s calming, but a sighting registers only below chase, so the
    // calming runs on to its end.
    b.Seconds(1.0f);
    b.See(true);
    b.Seconds(2.8f);
    EXPECT_EQ(b.State(), AIStates::chase);
    EXPECT_EQ(b.Count("seen"), 0) << "no sighting is registered in chase";
    b.Seconds(0.4f);
    EXPECT_EQ(b.State(), AIStates::search);
    EXPECT_EQ(b.Count("seen"), 1) << "the step after the drop to search";
    // Counted from the loss, the drop to search comes at about 4 s and the sighting one step
    // later, so chase is due just past 5 s. The checks are at about 5.0 and 5.3 s.
    b.Seconds(0.8f);
    EXPECT_EQ(b.State(), AIStates::search);
    b.Seconds(0.3f);
    EXPECT_EQ(b.State(), AIStates::chase) << "the escalation from search waits 1 s";
}

// A ghost looking around in aggressive patrol whose book is taken: in escape mode patrol means
// travelling, so once the look-around ends and it stands, it looks around again and turns idle.
TEST(EnemyAIStages, ATakenBookTurnsTheGhostToEscapeModeInTheNextStep) {
    BrainScene b;
    b.Run();
    b.ai().PatrolArea = std::vector<Vec3>(9, Vec3(3, 0, 1));
    b.ai().CurrentState = AIStates::patrol;
    auto probe = b.probe();
    probe.DisableLooking() = false;
    // This sets the length of the look-arounds the brain starts itself; the argument below sets
    // only this first one. Both are short enough to end well within the 3 s waited later.
    probe.LookAroundDuration() = 0.5f;
    probe.StartLookAround(0.5f);
    ASSERT_TRUE(probe.LookAround());
    // Only the list of books changes and SetEscapeSettings is not called, so the brain has to
    // notice the loss from the list itself. The tuning stays the calm set.
    b.g.unit->Books.clear();
    b.Steps(1);
    EXPECT_EQ(b.State(), AIStates::patrol) << "its look-around still runs";
    b.Seconds(3.0f);
    bool patrolToIdle = false;
    for (const auto& e : b.s.Log())
        patrolToIdle |= e.kind == "stage" && std::get<std::string>(e.fields[1].value) == "patrol" &&
                        std::get<std::string>(e.fields[2].value) == "idle";
    EXPECT_TRUE(patrolToIdle) << "escape patrol, standing: a new look-around, then idle";
}

TEST(EnemyAIStages, AnEscapingGhostKeepsRunningUntilCalmOnlyWithRunawayTillCalm) {
    for (bool tillCalm : {true, false}) {
        SCOPED_TRACE(tillCalm ? "runaway till calm" : "not");
        BrainScene b(Mode(false));
        b.options().RunawayTillCalm = tillCalm;
        b.Run();
        b.ai().CurrentState = AIStates::search;
        // Reaching chase sets this flag. It is set by hand here so that RunawayTillCalm is the one
        // difference between the two runs.
        b.probe().RunningAway() = true;
        b.fow->LastPlayerPosition = Vec3(4, 0, 1);  // to the side: a turn is needed
        b.Steps(1);
        EXPECT_EQ(b.g.mover->MovementType == game::MovementType::Escape, tillCalm)
            << "keep running sets the escape speed";
        EXPECT_EQ(static_cast<bool>(b.probe().RotateTo()), !tillCalm)
            << "otherwise it turns to the last known position";
        // Writing the stage directly does not touch the symbols, so a ghost that only turns still
        // shows the idle one from its start.
        EXPECT_EQ(b.Symbol(), tillCalm ? "search" : "idle") << "running shows the search symbols";
    }
}

TEST(EnemyAIStages, ADestroyedGhostNoLongerListensToItsBookOrItsScent) {
    BrainScene b;
    platform::SceneObject& scent = b.s.scene.CreateObject("scent");
    auto& flair = scent.AddComponent<game::FlairArea>();
    // The scent has to be wired in before Run, because the ghost subscribes as it starts; the two
    // counts of 1 below confirm that it did.
    testing_support::FieldSetter().Ref("_flair", &scent).ApplyTo(b.ai());
    b.Run();
    ASSERT_EQ(b.vanishing->OnBookDisappearing.SubscriberCount(), 1u);
    ASSERT_EQ(flair.OnSense.SubscriberCount(), 1u);
    b.s.scene.Destroy(*b.g.object);
    b.Steps(1);
    EXPECT_EQ(b.vanishing->OnBookDisappearing.SubscriberCount(), 0u);
    EXPECT_EQ(flair.OnSense.SubscriberCount(), 0u);
    // Both events are raised with the ghost gone. A subscription left behind would call into a
    // destroyed brain.
    b.vanishing->OnBookDisappearing.Raise(*b.vanishing);  // the book outlives its ghost
    flair.OnSense.Raise(b.PlayerTransform());
}

TEST(EnemyAIStages, EveryStageChangeIsLoggedWithItsEnds) {
    BrainScene b;
    b.Run();
    b.See(true);
    b.Seconds(1.1f);
    std::vector<std::pair<std::string, std::string>> changes;
    for (const auto& e : b.s.Log()) {
        if (e.kind != "stage") continue;
        EXPECT_EQ(std::get<std::string>(e.fields[0].value), "ghost");
        changes.emplace_back(std::get<std::string>(e.fields[1].value),
                             std::get<std::string>(e.fields[2].value));
    }
    // Guards front() and back() below, which need a list that is not empty, and gives the chain
    // check at least one pair to compare.
    ASSERT_GE(changes.size(), 2u);
    EXPECT_EQ(changes.front(), std::make_pair(std::string("None"), std::string("idle")));
    EXPECT_EQ(changes.back().second, "curious");
    // Starts at 1 because each entry is compared with the one before it. A stage change that
    // skipped the log would break the chain between two neighbours.
    for (std::size_t i = 1; i < changes.size(); ++i) {
        EXPECT_EQ(changes[i].first, changes[i - 1].second) << "each change starts where the last ended";
        EXPECT_NE(changes[i].first, changes[i].second) << "no change to the same stage";
    }
}

}  // namespace
