// The player's sight: which ghosts he sees in a physics step (strictly inside the cone, within
// reach, no wall between) and the two reports he raises about them every step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "support/FieldSetter.h"
#include "units/PlayerFOW.h"
#include "units/UnitInfo.h"

namespace {

using platform::SceneObject;
using platform::Vec3;
using testing_support::FieldSetter;

constexpr float kStep = platform::Clock::kPhysicsStep;
constexpr int kWalls = 8;
constexpr int kGhosts = 10;

// What one physics step reported, as object names ("-" when OnSeeingTargets was not raised).
struct StepReport {
    std::vector<std::string> seen;
    bool seenRaised = false;
    std::vector<std::string> notSeen;
    int notSeenRaises = 0;
};

std::vector<std::string> Names(const game::TargetList& list) {
    std::vector<std::string> names;
    for (const auto& t : list) names.push_back(t ? t->Object().Name() : "null");
    return names;
}

// The player at the origin facing +z, with a collider of his own on the ghosts' layer (his
// record must keep him out of the report); ghosts are spheres on that layer with a record.
class PlayerFOWTest : public ::testing::Test {
protected:
    void SetUp() override {
        player = &scene.CreateObject("Player");
        player->SetLayer(kGhosts);
        player->AddComponent<platform::SphereCollider>().radius = 0.3f;
        FieldSetter().Bool("isPlayer", true).ApplyTo(player->AddComponent<game::UnitInfo>());
        fow = &player->AddComponent<game::PlayerFOW>();
        fow->viewAngle = 90.0f;
        fow->viewRadius = 5.0f;
        FieldSetter()
            .Mask("_targetMask", {1u << kGhosts})
            .Mask("_obstacleMask", {1u << kWalls})
            .ApplyTo(*fow);
        fow->OnSeeingTargets.Subscribe(this, 1, [this](const game::TargetList& l) {
            last.seen = Names(l);
            last.seenRaised = true;
        });
        fow->OnNotSeeingTargets.Subscribe(this, 2, [this](const game::TargetList& l) {
            last.notSeen = Names(l);
            ++last.notSeenRaises;
        });
    }

    SceneObject& AddGhost(const std::string& name, Vec3 at) {
        SceneObject& g = scene.CreateObject(name);
        g.SetLayer(kGhosts);
        g.GetTransform().SetPosition(at);
        g.AddComponent<platform::SphereCollider>().radius = 0.3f;
        g.AddComponent<game::UnitInfo>();
        ghosts.push_back(&g);
        return g;
    }

    SceneObject& AddWall(Vec3 centre, Vec3 size) {
        SceneObject& w = scene.CreateObject("Wall");
        w.SetLayer(kWalls);
        w.GetTransform().SetPosition(centre);
        w.AddComponent<platform::BoxCollider>().size = size;
        return w;
    }

    // Lists the ghosts made so far as the possible targets and runs one physics step.
    StepReport Step() {
        FieldSetter().RefList("_allPossibleTargets", ghosts).ApplyTo(*fow);
        last = {};
        scene.Frame(kStep);
        return last;
    }

    platform::Scene scene;
    SceneObject* player = nullptr;
    game::PlayerFOW* fow = nullptr;
    std::vector<SceneObject*> ghosts;
    StepReport last;
};

using Strings = std::vector<std::string>;

TEST_F(PlayerFOWTest, SeesOnlyGhostsInsideTheConeWithinReachAndWithNoWallBetween) {
    struct Case {
        const char* name;
        Vec3 ghost;
        bool lowWall;  // a wall up to 0.4 high across the line of sight at z = 1.5
        bool seen;
    };
    const Case cases[] = {
        {"straight ahead", {0, 0, 3}, false, true},
        {"ahead to the side, inside the cone", {2, 0, 3}, false, true},
        {"outside the cone", {3, 0, 2}, false, false},
        {"behind", {0, 0, -3}, false, false},
        {"within reach of the feet, not of the raised centre", {0, 0, 5.25f}, false, false},
        {"behind a wall only as high as the feet", {0, 0, 3}, true, false},
    };
    SceneObject& ghost = AddGhost("ghost", {0, 0, 3});
    SceneObject& wall = AddWall({0, 0.15f, 1.5f}, {2, 0.5f, 0.1f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ghost.GetTransform().SetPosition(c.ghost);
        wall.SetActive(c.lowWall);
        const StepReport r = Step();
        EXPECT_EQ(r.seenRaised, c.seen);
        EXPECT_EQ(r.seen, c.seen ? Strings{"ghost"} : Strings{});
        EXPECT_EQ(r.notSeen, c.seen ? Strings{} : Strings{"ghost"});
    }
}

TEST_F(PlayerFOWTest, AGhostExactlyAtHalfTheViewAngleIsNotSeenAndOneHairInsideIs) {
    AddGhost("ghost", {2.1f, 0, 2.3f});
    const float half = platform::AngleBetween(
        player->GetTransform().Forward(), platform::NormalizedOrZero(Vec3(2.1f, 0, 2.3f)));
    fow->viewAngle = 2.0f * half;
    EXPECT_FALSE(Step().seenRaised);
    fow->viewAngle = 2.0f * half + 0.01f;
    EXPECT_TRUE(Step().seenRaised);
}

TEST_F(PlayerFOWTest, AWallBetweenHidesTheGhostUntilItIsGone) {
    AddGhost("ghost", {0, 0, 3});
    AddWall({2, 0.5f, 1.5f}, {1, 1.2f, 0.1f});  // beside the line of sight
    SceneObject& between = AddWall({0, 0.5f, 1.5f}, {1, 1.2f, 0.1f});
    StepReport r = Step();
    EXPECT_FALSE(r.seenRaised);
    EXPECT_EQ(r.notSeen, Strings{"ghost"});

    between.SetActive(false);
    r = Step();
    EXPECT_EQ(r.seen, Strings{"ghost"}) << "the wall beside the line of sight hides nothing";
    EXPECT_TRUE(r.notSeen.empty());
}

TEST_F(PlayerFOWTest, ReportsEveryStepTheGhostsSeenAndEveryOtherListedGhostInListOrder) {
    AddGhost("a", {0, 0, -3});
    AddGhost("b", {0.5f, 0, 2});
    AddGhost("c", {-4, 0, 0});
    AddGhost("d", {-0.5f, 0, 2});
    // A shape on the ghosts' layer without a unit record, in plain view: not a ghost.
    SceneObject& decoy = scene.CreateObject("decoy");
    decoy.SetLayer(kGhosts);
    decoy.GetTransform().SetPosition({0, 0, 1});
    decoy.AddComponent<platform::SphereCollider>().radius = 0.2f;

    StepReport r = Step();
    EXPECT_EQ(r.seen, (Strings{"b", "d"})) << "in the order the overlap finds them";
    EXPECT_EQ(r.notSeen, (Strings{"a", "c"}));
    EXPECT_EQ(r.notSeenRaises, 1);
    EXPECT_EQ(Names(fow->TargetsOutOfView()), (Strings{"a", "c"}));

    // Nobody in view: only the second report, with every listed ghost.
    ghosts[1]->GetTransform().SetPosition({0.5f, 0, -2});
    ghosts[3]->GetTransform().SetPosition({-0.5f, 0, -2});
    r = Step();
    EXPECT_FALSE(r.seenRaised);
    EXPECT_EQ(r.notSeen, (Strings{"a", "b", "c", "d"}));
    EXPECT_EQ(r.notSeenRaises, 1);
    EXPECT_TRUE(fow->VisibleTargets().empty());
}

}  // namespace
