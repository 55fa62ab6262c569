// The player's catch: a ghost entering the catch zone, or losing its book inside it, dies a
// frame later, but only without its book, with no wall between, and one catch at a time.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/EventLog.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "support/FieldSetter.h"
#include "units/AttackHandler.h"
#include "units/Book.h"
#include "units/PlayerAttack.h"
#include "units/UnitInfo.h"

namespace {

using platform::SceneObject;
using platform::Vec3;
using testing_support::FieldSetter;

// Each frame in these tests lasts exactly one physics step, so counting frames also counts steps.
constexpr float kStep = platform::Clock::kPhysicsStep;
constexpr int kWalls = 8;
constexpr int kGhosts = 10;
// Six units out, a ghost of radius 0.3 is well clear of the zone of radius 1, so no contact exists
// before a test moves it.
const Vec3 kFar{6, 0, 0};

// The player at the origin with a catch zone of radius 1 on a child; ghosts are spheres with
// a record, tagged "Ghost", waiting far away.
class PlayerAttackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Kinds() dereferences this service without a check, so it has to be registered before a
        // test reads the log.
        scene.SetService(std::make_shared<platform::EventLog>(scene));
        player = &scene.CreateObject("Player");
        player->SetTag("Player");
        FieldSetter().Bool("isPlayer", true).ApplyTo(player->AddComponent<game::UnitInfo>());
        // The zone is a child of the player, who stands at the origin, so the x or z a test gives
        // a ghost is its distance from the zone's centre.
        SceneObject& zone = scene.CreateObject("CatchZone", &player->GetTransform());
        auto& trigger = zone.AddComponent<platform::SphereCollider>();
        trigger.radius = 1.0f;
        trigger.isTrigger = true;
        auto& handler = zone.AddComponent<game::AttackHandler>();
        FieldSetter().String("_enemyTag", "Ghost").ApplyTo(handler);
        attack = &player->AddComponent<game::PlayerAttack>();
        FieldSetter()
            .Ref("_attackHandler", &zone)
            .Mask("_obstacleLayer", {1u << kWalls})
            .ApplyTo(*attack);
    }

    game::UnitInfo& AddGhost(const std::string& id, bool withBook, const char* tag = "Ghost") {
        SceneObject& g = scene.CreateObject(id);
        g.SetId(id);
        g.SetTag(tag);
        g.SetLayer(kGhosts);
        g.GetTransform().SetPosition(kFar);
        g.AddComponent<platform::SphereCollider>().radius = 0.3f;
        auto& info = g.AddComponent<game::UnitInfo>();
        // The book is listed before the first frame runs, so the ghost already holds it when the
        // scene starts.
        if (withBook) {
            SceneObject& b = scene.CreateObject("Book of " + id);
            b.AddComponent<game::Book>();
            FieldSetter().RefList("Books", {&b}).ApplyTo(info);
        }
        // Ids are appended as the deaths are raised, so `died` shows who died, in which order, and
        // whether anyone was reported twice.
        info.OnDying.Subscribe(this, 1,
                               [this](game::UnitInfo& u) { died.push_back(u.Object().Id()); });
        return info;
    }

    static void Move(game::UnitInfo& unit, Vec3 to) { unit.GetTransform().SetPosition(to); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(kStep);
    }
    std::vector<std::string> Kinds() const {
        std::vector<std::string> kinds;
        for (const auto& e : scene.FindService<platform::EventLog>()->Events()) {
            std::string k = e.kind;
            // Joins the kind with the first field, as in "caught g0". That field must hold a
            // string, because std::get throws for another type.
            if (!e.fields.empty()) k += " " + std::get<std::string>(e.fields[0].value);
            kinds.push_back(k);
        }
        return kinds;
    }

    platform::Scene scene;
    SceneObject* player = nullptr;
    game::PlayerAttack* attack = nullptr;
    std::vector<std::string> died;
};

using Strings = std::vector<std::string>;

TEST_F(PlayerAttackTest, AGhostWithoutItsBookDiesOneFrameAfterEnteringTheZone) {
    game::UnitInfo& ghost = AddGhost("g0", /*withBook=*/false);
    game::UnitInfo& stranger = AddGhost("stranger", false, /*tag=*/"Untagged");
    // One frame with everybody far away comes first, so that the move below is a fresh entry into
    // the zone and not a contact present from the start.
    Frames(1);

    // At 0.8 the ghost's sphere reaches in to 0.5 from the centre, well inside the radius of 1.
    // The stranger stands at the same distance on the other side, so the tag is the only
    // difference that matters.
    Move(ghost, {0.8f, 0, 0});
    Move(stranger, {-0.8f, 0, 0});
    Frames(1);  // the entry is reported after this frame's physics step
    EXPECT_TRUE(died.empty()) << "the catch waits for the next frame";
    EXPECT_TRUE(attack->IsAttacking());
    EXPECT_TRUE(ghost.Object().ActiveSelf());

    Frames(1);
    EXPECT_EQ(died, Strings{"g0"});
    EXPECT_FALSE(ghost.Object().ActiveSelf());
    EXPECT_FALSE(attack->IsAttacking()) << "ready for the next catch";
    EXPECT_EQ(Kinds(), (Strings{"caught g0", "died g0"}));
    // The extra frames would give a wrongly accepted stranger time to die, now that the attack is
    // free again.
    Frames(3);
    EXPECT_TRUE(stranger.Object().ActiveSelf()) << "only the ghosts' tag is caught";
}

TEST_F(PlayerAttackTest, AGhostHoldingItsBookIsIgnoredAndCaughtOnceItLosesItInsideTheZone) {
    game::UnitInfo& ghost = AddGhost("g0", /*withBook=*/true);
    game::UnitInfo& outside = AddGhost("g1", /*withBook=*/true);
    Frames(1);
    Move(ghost, {0.5f, 0, 0});
    Frames(3);
    EXPECT_TRUE(died.empty());
    EXPECT_FALSE(attack->IsAttacking());

    // The book is taken while the ghost stands still inside: it is within reach the moment it
    // becomes catchable. One outside the zone losing its book is not.
    ghost.Books.clear();
    // This ghost still stands at kFar, so it becomes catchable without being in reach.
    outside.Books.clear();
    Frames(1);
    EXPECT_TRUE(attack->IsAttacking()) << "tried at the next physics step";
    Frames(1);
    EXPECT_EQ(died, Strings{"g0"});
    Frames(3);
    // Checked again after more frames, because a second catch of the same ghost would add another
    // "g0".
    EXPECT_EQ(died, Strings{"g0"});
    EXPECT_TRUE(outside.Object().ActiveSelf());
}

TEST_F(PlayerAttackTest, AGhostBehindAThinWallInsideTheZoneIsNotCaught) {
    game::UnitInfo& ghost = AddGhost("g0", /*withBook=*/false);
    SceneObject& wall = scene.CreateObject("Wall");
    wall.SetLayer(kWalls);
    // The wall fills x from 0.425 to 0.475, while the ghost at 0.8 begins at 0.5. It therefore
    // stands between the two centres without touching the ghost, and the ghost still overlaps the
    // zone.
    wall.GetTransform().SetPosition({0.45f, 0.5f, 0});
    wall.AddComponent<platform::BoxCollider>().size = {0.05f, 1.2f, 2};
    Frames(1);
    Move(ghost, {0.8f, 0, 0});
    Frames(3);
    EXPECT_TRUE(died.empty());
    EXPECT_FALSE(attack->IsAttacking());

    // On the open side the same ghost is caught.
    Move(ghost, kFar);
    // The frame spent far away lets the zone register the exit; without it the next move would not
    // count as a new entry.
    Frames(1);
    Move(ghost, {-0.8f, 0, 0});
    // Two frames are just enough: the first reports the entry, the second carries out the catch.
    Frames(2);
    EXPECT_EQ(died, Strings{"g0"});
}

TEST_F(PlayerAttackTest, OfTwoGhostsEnteringTogetherOnlyTheFirstIsCaught) {
    game::UnitInfo& first = AddGhost("g0", false);
    game::UnitInfo& second = AddGhost("g1", false);
    Frames(1);
    Move(first, {0.8f, 0, 0});
    Move(second, {-0.8f, 0, 0});
    // The first ghost needs two frames to die. The other two would reveal a second ghost that had
    // been queued instead of dropped.
    Frames(4);
    EXPECT_EQ(died, Strings{"g0"});
    EXPECT_TRUE(second.Object().ActiveSelf()) << "it has to enter again";

    Move(second, kFar);
    Frames(1);
    Move(second, {0, 0, 0.8f});
    Frames(2);
    EXPECT_EQ(died, (Strings{"g0", "g1"}));
}

TEST_F(PlayerAttackTest, ACatchWaitingForItsFrameNeverEndsWhenThePlayerDies) {
    game::UnitInfo& ghost = AddGhost("g0", false);
    Frames(1);
    Move(ghost, {0.8f, 0, 0});
    Frames(1);
    // Without a pending catch the expectations below would hold for the wrong reason, so the test
    // stops here if none is waiting.
    ASSERT_TRUE(attack->IsAttacking());
    // The player goes inactive between the frame that reported the entry and the one that would
    // have killed the ghost.
    player->SetActive(false);
    Frames(3);
    EXPECT_TRUE(died.empty());
    EXPECT_TRUE(ghost.Object().ActiveSelf());
}

}  // namespace
