// The ghost's catch: strictly inside the range, once, never on a dead player.
#include <gtest/gtest.h>

#include "ai/GhostFixture.h"

namespace {

using platform::Vec3;
using testing_support::GhostScene;

struct DeathCounter {
    int calls = 0;
    void Dying(game::UnitInfo&) { ++calls; }
};

TEST(AIAttack, CatchesAPlayerStrictlyInsideTheRangeInTheSameCallAndOnlyOnce) {
    GhostScene s;
    auto g = s.AddGhost("ghost", Vec3(2, 0, 2));
    auto& player = s.AddPlayer(Vec3(3, 0, 2));  // exactly the range away
    s.Run();
    s.scene.Service<platform::EventLog>().Clear();  // the ghost's start logged its first stage
    DeathCounter deaths;
    player.OnDying.Subscribe(&deaths, &DeathCounter::Dying);
    g.mover->MoveToDestination(Vec3(6, 0, 6));

    g.attack->AttackTarget(player);
    EXPECT_EQ(deaths.calls, 0) << "at the range itself he is not caught";
    EXPECT_FALSE(g.attack->Attacking);

    player.GetTransform().SetPosition(Vec3(2.999f, 0, 2));
    g.attack->AttackTarget(player);
    EXPECT_EQ(deaths.calls, 1);
    EXPECT_FALSE(player.Object().ActiveSelf());
    EXPECT_TRUE(g.attack->Attacking);
    EXPECT_FALSE(g.ai->Enabled()) << "the ghost stops choosing stages";
    EXPECT_FALSE(g.mover->isMoving()) << "and stands still";

    ASSERT_GE(s.Log().size(), 2u);
    EXPECT_EQ(s.Log()[0].kind, "attack");
    EXPECT_EQ(std::get<std::string>(s.Log()[0].fields[0].value), "ghost");
    EXPECT_EQ(std::get<std::string>(s.Log()[0].fields[1].value), "player");
    EXPECT_EQ(s.Log()[1].kind, "died");

    player.Object().SetActive(true);  // even a player brought back is never attacked again
    g.attack->AttackTarget(player);
    EXPECT_EQ(deaths.calls, 1);
}

TEST(AIAttack, ASecondGhostReachingTheDeadPlayerDoesNotKillHimAgain) {
    GhostScene s;
    auto first = s.AddGhost("first", Vec3(2, 0, 2));
    auto second = s.AddGhost("second", Vec3(2.5f, 0, 2.5f));
    auto& player = s.AddPlayer(Vec3(2.2f, 0, 2.2f));
    s.Run();
    DeathCounter deaths;
    player.OnDying.Subscribe(&deaths, &DeathCounter::Dying);

    first.attack->AttackTarget(player);
    second.attack->AttackTarget(player);
    EXPECT_EQ(deaths.calls, 1);
    EXPECT_FALSE(second.attack->Attacking);
    EXPECT_TRUE(second.ai->Enabled());
    s.scene.Frame(0.02f);  // the kill routine ends after a frame; its handle stays
    EXPECT_TRUE(first.attack->Attacking);
    EXPECT_FALSE(first.attack->Attacking.IsRunning());
}

}  // namespace
