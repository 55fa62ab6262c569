// The ghost's choice of points, its look-around, its turns and its cornered flight.
#include <gtest/gtest.h>

#include <vector>

#include "ai/AIMover.h"
#include "ai/BrainFixture.h"
#include "platform/core/Random.h"

namespace {

using game::AIStates;
using platform::Vec3;
using testing_support::Block;
using testing_support::BrainOptions;
using testing_support::BrainScene;

// Heading in degrees about the vertical axis: 0 faces +z and 90 faces +x, which the turn tests
// below rely on.
float Yaw(BrainScene& b) { return b.g.object->GetTransform().EulerAngles().y; }

TEST(EnemyAIPoints, ACalmChoiceTakesOnlyPointsUnderTwiceTheRootOfTheAreaByPath) {
    struct Case {
        const char* name;
        std::vector<Vec3> area;
        bool cornered;
    };
    // The ghost stands at (1, 0, 1). Four points make the limit 2 x sqrt(4) = 4 units: (7, 0, 7)
    // is about 8.5 away even in a straight line, while (2, 0, 1) is 1 away. An empty area does not
    // count as a corner, yet the answer is still the ghost's own position.
    const std::vector<Case> cases = {
        {"all farther than 2 x 2 units", std::vector<Vec3>(4, Vec3(7, 0, 7)), true},
        {"one near among far ones",
         {Vec3(7, 0, 7), Vec3(7, 0, 6), Vec3(2, 0, 1), Vec3(6, 0, 7)},
         false},
        {"empty", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BrainScene b;
        b.Run();
        const Vec3 self = b.g.object->GetTransform().Position();
        // The choice leaves its verdict in the brain, and each probe() call wraps that same brain,
        // so the corner flag read next belongs to this choice.
        const Vec3 p = b.probe().RandomPoint(c.area);
        EXPECT_EQ(b.probe().InCorner(), c.cornered);
        if (c.cornered || c.area.empty()) {
            EXPECT_EQ(p, self);
        } else {
            EXPECT_EQ(p, Vec3(2, 0, 1));
        }
    }
}

// The player is straight ahead (+z) of the ghost; the only point's first leg heads at him.
TEST(EnemyAIPoints, AFleeingChoiceTakesAnyPointOnlyWhileThePlayerIsOverTenUnitsOfPathAway) {
    struct Case {
        const char* name;
        Vec3 player;
        bool wall;  // forces a path of about 14 units to the player
        bool cornered;
    };
    // The player is straight ahead in both cases, so the length of the path to him alone decides.
    // The first is 3 units away. The second is 6 in a straight line, but the obstacle forces a
    // detour of about 14, over the limit of 10.
    for (const Case& c : {Case{"near: rejected", Vec3(1, 0, 4), false, true},
                          Case{"far by path: taken", Vec3(1, 0, 7), true, false}}) {
        SCOPED_TRACE(c.name);
        BrainOptions o;
        o.playerAt = c.player;
        if (c.wall) o.floorObstacles = {Block(0, 3.5f, 7, 4.5f)};
        BrainScene b(o);
        b.Run();
        // A player set in the brain makes this a fleeing choice; the calm test above leaves him
        // unset.
        b.probe().Player() = &b.PlayerTransform();
        const Vec3 p = b.probe().RandomPoint({Vec3(1, 0, 3)});
        EXPECT_EQ(b.probe().InCorner(), c.cornered);
        EXPECT_EQ(p, c.cornered ? b.g.object->GetTransform().Position() : Vec3(1, 0, 3));
    }
}

TEST(EnemyAIPoints, ADirectionExactlySeventyFiveDegreesFromThePlayerCountsAsAway) {
    BrainScene b;
    b.Run();
    // The first argument of the check is a position, the second a direction. The player lies 5
    // units along +z, so (sin a, 0, cos a) is exactly a degrees off him, and 75 itself falls on
    // the away side.
    const Vec3 player = b.g.object->GetTransform().Position() + Vec3(0, 0, 5);
    struct Case {
        float degrees;
        bool towards;
    };
    for (const Case& c : {Case{0.0f, true}, Case{74.9f, true}, Case{75.0f, false},
                          Case{120.0f, false}}) {
        SCOPED_TRACE(c.degrees);
        const float r = glm::radians(c.degrees);
        EXPECT_EQ(b.probe().TowardsPlayer(player, Vec3(std::sin(r), 0, std::cos(r))), c.towards);
    }
}

TEST(EnemyAIPoints, ACorneredGhostWaitsItsStepsBeforeItChoosesAgain) {
    BrainScene b;
    b.Run();
    auto probe = b.probe();
    probe.InCorner() = true;
    // RunAway is called directly with no scene step between, so these calls alone move the
    // counter. The fixture sets the wait to 3: calls one to three count up, the fourth resets the
    // counter to 0 and chooses at escape speed.
    for (int i = 1; i <= 3; ++i) {
        probe.RunAway();
        EXPECT_EQ(probe.CurrentWaitingFrames(), i);
    }
    EXPECT_EQ(b.g.mover->MovementType, game::MovementType::Walk) << "no choice while waiting";
    probe.RunAway();
    EXPECT_EQ(probe.CurrentWaitingFrames(), 0);
    EXPECT_EQ(b.g.mover->MovementType, game::MovementType::Escape);
}

TEST(EnemyAIPoints, ProbesLieAtTheNeighbouringCellCentresRoundedHalvesToEven) {
    BrainOptions o;
    o.ghostAt = Vec3(2.5f, 0, 3.5f);
    BrainScene b(o);
    b.Run();
    b.g.object->GetTransform().SetPosition(o.ghostAt);
    // The probe point is one unit along the direction, with x and z then rounded. For +x, (3.5,
    // 3.5) gives (4, 4); for -x, (1.5, 3.5) gives (2, 4); for +z, (2.5, 4.5) gives (2, 4). Two
    // directions can therefore share one probe point.
    EXPECT_EQ(b.probe().PosToCheck({1, 0, 0}), Vec3(4, 1, 4));
    EXPECT_EQ(b.probe().PosToCheck({-1, 0, 0}), Vec3(2, 1, 4));
    EXPECT_EQ(b.probe().PosToCheck({0, 0, 1}), Vec3(2, 1, 4));
    EXPECT_EQ(b.probe().PosToCheck({0, 0, -1}), Vec3(2, 1, 2));
}

// The ghost at (2, 2) facing +z; walls on the probe points of the blocked directions.
TEST(EnemyAIPoints, TheLookAroundTurnsToTheOnlyFreeDirectionWithoutADrawOrNotAtAllWhenNoneIsFree) {
    struct Case {
        const char* name;
        std::vector<Vec3> blocked;
        bool looks;
    };
    const Vec3 east(3, 1, 2), west(1, 1, 2), north(2, 1, 3), south(2, 1, 1);
    for (const Case& c : {Case{"all blocked", {east, west, north, south}, false},
                          Case{"only east free", {west, north, south}, true}}) {
        SCOPED_TRACE(c.name);
        BrainOptions o;
        o.ghostAt = Vec3(2, 0, 2);
        BrainScene b(o);
        for (const Vec3& at : c.blocked) b.AddWall(at, Vec3(0.3f));
        b.Run();
        b.g.object->GetTransform().SetEulerAngles({0, 0, 0});
        b.ai().CurrentState = AIStates::None;  // no stage handler starts a look-around of its own
        auto probe = b.probe();
        probe.DisableLooking() = false;
        // The same seed is set before and after. Had the look-around drawn a number, the value
        // taken after it would be a later one of the sequence and not match the first.
        platform::Random::Seed(5);
        probe.StartLookAround(0.0f);  // no sweep: only the first turn
        const std::uint32_t next = platform::Random::NextUInt();
        platform::Random::Seed(5);
        EXPECT_EQ(next, platform::Random::NextUInt()) << "no random draw";
        if (!c.looks) {
            // With no free cell the routine ends inside its start call, so the handle is null
            // before a physics step has run.
            EXPECT_FALSE(probe.LookAround());
            b.Seconds(1.0f);
            EXPECT_NEAR(Yaw(b), 0.0f, 0.01f) << "no turn";
            continue;
        }
        EXPECT_TRUE(probe.LookAround());
        b.Seconds(2.0f);
        EXPECT_FALSE(probe.LookAround()) << "a zero sweep ends right after the turn";
        EXPECT_NEAR(Yaw(b), 90.0f, 0.01f) << "turned to face the free cell, exactly";
    }
}

TEST(EnemyAIPoints, TheSweepSwingsRightFirstWithinTheLookAroundAngleUntilItsDurationEnds) {
    BrainOptions o;
    o.ghostAt = Vec3(2, 0, 2);
    BrainScene b(o);
    for (const Vec3& at : {Vec3(1, 1, 2), Vec3(2, 1, 3), Vec3(2, 1, 1)}) b.AddWall(at, Vec3(0.3f));
    b.Run();
    b.g.object->GetTransform().SetEulerAngles({0, 90, 0});  // already facing the free cell
    b.ai().CurrentState = AIStates::None;
    auto probe = b.probe();
    probe.DisableLooking() = false;
    probe.StartLookAround(2.0f);
    // Facing 90 keeps the sweep between 45 and 135 degrees, clear of the jump from 360 to 0, so a
    // plain minimum and maximum are enough. The 95 steps cover 1.9 s of the 2 s sweep; the 0.3 s
    // after them pass its end.
    float low = 90.0f, high = 90.0f;
    for (int i = 0; i < 95; ++i) {
        b.Steps(1);
        low = std::min(low, Yaw(b));
        high = std::max(high, Yaw(b));
        if (i == 10) {
            EXPECT_GT(Yaw(b), 90.0f) << "right first";
        }
    }
    EXPECT_TRUE(probe.LookAround());
    EXPECT_GT(high, 90.0f + 40.0f - 0.5f);
    EXPECT_LE(high, 90.0f + 45.0f + 0.5f);
    EXPECT_LT(low, 90.0f) << "then back across to the left";
    b.Seconds(0.3f);
    EXPECT_FALSE(probe.LookAround()) << "ended after its 2 s";
}

TEST(EnemyAIPoints, AStoppedLookAroundNoLongerTurnsTheGhost) {
    BrainOptions o;
    o.ghostAt = Vec3(2, 0, 2);
    BrainScene b(o);
    for (const Vec3& at : {Vec3(1, 1, 2), Vec3(2, 1, 3), Vec3(2, 1, 1)}) b.AddWall(at, Vec3(0.3f));
    b.Run();
    b.g.object->GetTransform().SetEulerAngles({0, 0, 0});
    b.ai().CurrentState = AIStates::None;
    auto probe = b.probe();
    probe.DisableLooking() = false;
    probe.StartLookAround(1.0f);
    b.Steps(3);
    // The first turn, from 0 towards 90 degrees, is still under way after three steps, as the two
    // bounds below confirm. Stopping the look-around has to stop that turn too.
    probe.Stop(probe.LookAround());
    const float stoppedAt = Yaw(b);
    ASSERT_GT(stoppedAt, 1.0f);
    ASSERT_LT(stoppedAt, 80.0f);
    b.Seconds(1.0f);
    EXPECT_NEAR(Yaw(b), stoppedAt, 0.01f) << "its first turn went with it";
}

// Escape mode, stage search, player out of view: the ghost turns once to the last known
// position and stands facing it; the ended turn keeps its handle, so no new turn starts.
TEST(EnemyAIPoints, TheEscapeSearchTurnsOnceAndTheEndedTurnKeepsItsHandle) {
    BrainOptions o;
    o.withBook = false;
    o.ghostAt = Vec3(4, 0, 4);
    BrainScene b(o);
    b.Run();
    b.g.object->GetTransform().SetEulerAngles({0, 0, 0});
    b.ai().CurrentState = AIStates::search;
    b.fow->LastPlayerPosition = Vec3(4, 0, 1);  // behind
    b.Steps(1);
    auto probe = b.probe();
    ASSERT_TRUE(probe.RotateTo());
    const platform::RoutineHandle turn = probe.RotateTo();
    b.Seconds(3.0f);
    // A handle that tests true says only that a turn was stored, not that it still runs, so the
    // two are checked apart.
    EXPECT_FALSE(turn.IsRunning());
    EXPECT_TRUE(probe.RotateTo() == turn) << "kept after its end";
    EXPECT_NEAR(Yaw(b), 180.0f, 0.01f);

    // A turn already within 5 degrees ends in its first step and leaves the handle null.
    probe.Stop(probe.RotateTo());
    // 0.2 across and 3 ahead give atan(0.2 / 3), about 3.8 degrees. The stored handle had to be
    // cleared first, or no new turn would be tried.
    b.fow->LastPlayerPosition = Vec3(4.2f, 0, 1);  // about 4 degrees off
    b.Steps(1);
    EXPECT_FALSE(probe.RotateTo());
}

TEST(EnemyAIPoints, WithLookingAroundOffTheSuspiciousPositionIsVisitedAgainAndAgain) {
    BrainScene b;
    b.Run();
    b.ai().CurrentState = AIStates::curious;
    b.fow->LastPlayerPosition = b.g.object->GetTransform().Position();  // already there
    std::vector<bool> ready;
    // The fixture's timers switch looking around off. One step finds the ghost at the position and
    // sets the flag; the next clears it, as the look-around ends at once, and the visit starts
    // anew.
    for (int i = 0; i < 4; ++i) {
        b.Steps(1);
        ready.push_back(b.probe().ReadyToLookAround());
    }
    EXPECT_EQ(ready, (std::vector<bool>{true, false, true, false}));
}

}  // namespace
