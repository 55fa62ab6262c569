// The book orbit: copies placed on the turning ring, rising to face their ghost while the
// player sees it, gliding back when it leaves his view, and the orbit's end at his death.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Dump.h"
#include "app/RegisterGame.h"
#include "books/BookAxis.h"
#include "books/BookDeactivating.h"
#include "books/PickedBookOrbit.h"
#include "effects/IdleRotater.h"
#include "platform/animation/Animator.h"
#include "platform/core/Scene.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/Faults.h"
#include "platform/physics/SphereCollider.h"
#include "support/FieldSetter.h"
#include "units/Book.h"
#include "units/PlayerFOW.h"
#include "units/UnitInfo.h"

namespace {

using game::OrbitalBookStages;
using platform::SceneObject;
using platform::Transform;
using platform::Vec3;
using testing_support::FieldSetter;
using Stages = std::vector<OrbitalBookStages>;

constexpr float kStep = platform::Clock::kPhysicsStep;
// The layer of the ghosts. The sight's mask is built from the same number, so the two cannot drift
// apart.
constexpr int kGhosts = 10;
// Height and distance of the raise slots by index: the first raised copy takes index 0, the next
// index 1. Tests compare heights with world positions, which works because the orbit's root stands
// at height 0 there.
constexpr float kSlotHeight[] = {1.5f, 1.9f, 2.3f};
constexpr float kSlotDistance[] = {0.6f, 0.7f, 0.8f};

std::shared_ptr<platform::AnimatorController> Controller(const char* text) {
    platform::Faults faults;
    auto c = platform::ParseAnimatorController(nlohmann::json::parse(text), "/assets/x", faults);
    // A typing mistake in the JSON texts below is reported here as a fault, rather than surfacing
    // later as an animator that ignores a trigger.
    EXPECT_TRUE(faults.Empty());
    return c;
}

// The copy opens and closes; the container shows and hides.
const char* kCopyController = R"({
  "parameters": [{"name": "Deactivate", "type": "trigger"}, {"name": "Activate", "type": "trigger"},
                 {"name": "ClosingSpeedMult", "type": "float", "default": 0}],
  "states": [{"name": "Open"}, {"name": "Closed"}],
  "transitions": [{"from": "any", "to": "Closed", "conditions": [{"parameter": "Deactivate"}]},
                  {"from": "any", "to": "Open", "conditions": [{"parameter": "Activate"}]}]})";
// "Gone" is kept apart from "Hidden", so a test can tell a container that was told to disappear
// from one that has not been shown yet.
const char* kContainerController = R"({
  "parameters": [{"name": "Appear", "type": "trigger"}, {"name": "Disappear", "type": "trigger"}],
  "states": [{"name": "Hidden"}, {"name": "Shown"}, {"name": "Gone"}],
  "transitions": [{"from": "any", "to": "Shown", "conditions": [{"parameter": "Appear"}]},
                  {"from": "any", "to": "Gone", "conditions": [{"parameter": "Disappear"}]}]})";

// Records each physics step the stage of every place after the sight reported and before the
// orbit carried the stages out, so the one-step stages show.
struct StageProbe : platform::Component {
    std::vector<game::BookAxis*> places;
    std::vector<Stages> seen;  // per place, one entry per step
    // The sight sets a start stage and the orbit moves it on within the same step, so code that
    // looks between frames misses it. This hook reads in between, which holds only while the probe
    // is created after the player and before the orbit.
    void OnPhysicsStep() override {
        // Resizing keeps what was recorded before, so histories build up until a test clears them.
        seen.resize(places.size());
        for (std::size_t i = 0; i < places.size(); ++i) seen[i].push_back(places[i]->CurrentStage);
    }
};

// Joins runs of equal neighbours but keeps later returns: A A B A becomes A B A. The order of
// stages can then be compared without fixing how many steps each one lasts.
Stages WithoutRepeats(const Stages& s) {
    Stages out;
    for (OrbitalBookStages x : s)
        if (out.empty() || out.back() != x) out.push_back(x);
    return out;
}

// Compares where the two rotations point, in degrees and without sign; a roll about the forward
// axis does not count.
float Angle(const platform::Quat& a, const platform::Quat& b) {
    return platform::AngleBetween(a * platform::kWorldForward, b * platform::kWorldForward);
}

// Scene order: the player with his sight, the probe, the orbit (its root at the player's feet,
// the ring one unit up, three places at yaw 0, 180 and 240 with containers 0.6 out, three raise
// slots), then three ghosts behind the player and four books, the fourth also g0's.
class PickedBookOrbitTest : public ::testing::Test {
protected:
    void SetUp() override {
        player = &scene.CreateObject("Player");
        FieldSetter().Bool("isPlayer", true).ApplyTo(player->AddComponent<game::UnitInfo>());
        fow = &player->AddComponent<game::PlayerFOW>();
        // With 45 degrees to each side and a reach of 10, a ghost at x = -3, z = 4 is seen: it
        // stands about 37 degrees off the forward axis and 5 away.
        fow->viewAngle = 90.0f;
        fow->viewRadius = 10.0f;
        FieldSetter().Mask("_targetMask", {1u << kGhosts}).ApplyTo(*fow);
        probe = &scene.CreateObject("Probe").AddComponent<StageProbe>();

        SceneObject& root = scene.CreateObject("Orbit");
        orbit = &root.AddComponent<game::PickedBookOrbit>();
        ring = &scene.CreateObject("Ring", &root.GetTransform()).GetTransform();
        ring->SetLocalPosition({0, 1, 0});
        std::vector<SceneObject*> placeObjects;
        std::vector<SceneObject*> slotObjects;
        // Places 0 and 1 start opposite each other, which spreads two copies evenly. When a third
        // arrives, place 1 has to move from 180 to 120 to make even thirds.
        const float yaws[] = {0, 180, 240};
        for (int i = 0; i < 3; ++i) {
            SceneObject& place = scene.CreateObject("Place", ring);
            place.GetTransform().SetLocalEulerAngles({0, yaws[i], 0});
            SceneObject& container = scene.CreateObject("Container", &place.GetTransform());
            // The containers start at the distance of slot 0, so a copy raised to that slot
            // changes its height but ends at the same distance.
            container.GetTransform().SetLocalPosition({0, 0, kSlotDistance[0]});
            auto& shown = container.AddComponent<platform::Animator>();
            shown.controller.Assign("c", containerController);
            auto& axis = place.AddComponent<game::BookAxis>();
            FieldSetter()
                .Float("AngleInOrbit", yaws[i])
                .Ref("BookContainer", &container)
                .Ref("_containerAnimator", &container)
                .ApplyTo(axis);
            places.push_back(&axis);
            placeObjects.push_back(&place);
            // The slots hang from the root and not from the ring, so they do not turn with it.
            SceneObject& slot = scene.CreateObject("Slot", &root.GetTransform());
            slot.GetTransform().SetLocalPosition({0, kSlotHeight[i], kSlotDistance[i]});
            slotObjects.push_back(&slot);
        }
        probe->places = places;

        std::vector<SceneObject*> ghostObjects;
        for (int i = 0; i < 3; ++i) {
            SceneObject& g = scene.CreateObject("g" + std::to_string(i));
            g.SetLayer(kGhosts);
            g.AddComponent<platform::SphereCollider>().radius = 0.3f;
            ghosts.push_back(&g.AddComponent<game::UnitInfo>());
            ghostObjects.push_back(&g);
            // Has to follow the push_back above, because it looks the ghost up by index in that
            // list.
            Hide(i);
        }
        FieldSetter().RefList("_allPossibleTargets", ghostObjects).ApplyTo(*fow);

        // One template serves the four books. Its idle rotater is there so that a test can check
        // that it is disabled on the copies.
        SceneObject& model = scene.CreateTemplate("BookModel");
        model.AddComponent<platform::Animator>().controller.Assign("m", copyController);
        model.AddComponent<game::IdleRotater>();
        std::vector<SceneObject*> bookObjects;
        for (int i = 0; i < 4; ++i) {
            SceneObject& b = scene.CreateObject("Book");
            FieldSetter()
                .Ref("DefaultOwner", ghostObjects[i % 3])
                .Ref("BookModel", &model)
                .ApplyTo(b.AddComponent<game::Book>());
            books.push_back(&b.AddComponent<game::BookDeactivating>());
            bookObjects.push_back(&b);
        }
        FieldSetter()
            .Ref("_objToFollow", player)
            .RefList("_bookAxes", placeObjects)
            .Ref("_bookOrbit", &ring->Object())
            .RefList("_bookSlots", slotObjects)
            .RefList("_spawnedBooks", bookObjects)
            .ApplyTo(*orbit);
        // Lets the start hooks run before a test begins. It also leaves one InOrbit entry per
        // place in the probe, which is why tests that compare exact histories clear them first.
        Steps(1);
    }

    void Steps(int n) {
        // A frame of exactly one physics step runs one step, so n is also the number of entries
        // the probe gains per place.
        for (int i = 0; i < n; ++i) scene.Frame(kStep);
    }
    // Steps until the place reaches the stage (at most `limit` steps); false when it never does.
    bool StepUntil(int place, OrbitalBookStages stage, int limit = 400) {
        // The stage is checked before stepping, so a place already there costs no step. Wait for
        // lasting stages here: StartAscending and StartReturning have moved on by the end of a
        // step and can be seen only through the probe.
        for (int i = 0; i < limit && places[place]->CurrentStage != stage; ++i) Steps(1);
        return places[place]->CurrentStage == stage;
    }
    // Raises the event directly, skipping the closing and spin-up. The orbit reacts within the
    // call, so tests check the copy without stepping.
    void Vanish(int book) { books[book]->OnBookDisappearing.Raise(*books[book]); }
    void Show(int ghost, float x = 0) { Ghost(ghost).SetPosition({x, 0, 4}); }
    // Puts ghosts 0, 1 and 2 side by side at x = -2, 0 and 2, four units behind the player and so
    // outside his view.
    void Hide(int ghost) { Ghost(ghost).SetPosition({2.0f * ghost - 2, 0, -4}); }
    // Not to be used for a ghost that has been destroyed, as the list keeps its plain pointer.
    Transform& Ghost(int i) const { return ghosts[i]->GetTransform(); }
    Transform& Place(int i) const { return places[i]->GetTransform(); }
    Transform& Container(int i) const { return *places[i]->BookContainer; }
    platform::Animator& ContainerAnimator(int i) const {
        return *Container(i).Object().GetComponent<platform::Animator>();
    }
    // Null until a copy has been placed here.
    platform::Animator* Copy(int i) const { return places[i]->BookAnimator.Get(); }
    // The place's forward points at its ghost on the floor.
    float FacingError(int i) const {
        Vec3 to = Ghost(i).Position() - Place(i).Position();
        // Dropping the height leaves the yaw error alone; otherwise a raised place would seem to
        // miss a ghost standing on the floor.
        to.y = 0;
        return platform::AngleBetween(Place(i).Forward(), to);
    }

    std::shared_ptr<platform::AnimatorController> copyController = Controller(kCopyController);
    std::shared_ptr<platform::AnimatorController> containerController =
        Controller(kContainerController);
    platform::Scene scene;
    SceneObject* player = nullptr;
    game::PlayerFOW* fow = nullptr;
    StageProbe* probe = nullptr;
    game::PickedBookOrbit* orbit = nullptr;
    Transform* ring = nullptr;
    std::vector<game::BookAxis*> places;
    std::vector<game::UnitInfo*> ghosts;
    std::vector<game::BookDeactivating*> books;
};

TEST_F(PickedBookOrbitTest, FollowsThePlayerAtItsOwnHeightAndTurnsTheRingTwoDegreesAStep) {
    // The root and the player get different heights, so the check tells following in x and z from
    // copying the whole position.
    orbit->GetTransform().SetPosition({0, 0.25f, 0});
    player->GetTransform().SetPosition({3, 0.5f, 2});
    const platform::Quat before = ring->Rotation();
    Steps(1);
    EXPECT_EQ(orbit->GetTransform().Position(), Vec3(3, 0.25f, 2));
    EXPECT_NEAR(Angle(before, ring->Rotation()), 2.0f, 1e-3f);
}

TEST_F(PickedBookOrbitTest, CopiesTakeTheFreePlacesClosedTheThirdTurnsPlaceOneAndAFourthFindsNone) {
    Vanish(0);
    ASSERT_EQ(orbit->PickedBooks().size(), 1u);
    SceneObject& copy = Container(0).Child(0).Object();
    EXPECT_FALSE(copy.GetComponent<game::IdleRotater>()->Enabled()) << "copies do not spin";
    EXPECT_TRUE(copy.ActiveSelf());
    EXPECT_EQ(Copy(0), copy.GetComponent<platform::Animator>());
    EXPECT_EQ(Copy(0)->CurrentStateName(), "Closed");
    EXPECT_TRUE(places[0]->BookIsClosed);
    EXPECT_EQ(places[0]->BoundGhost.Get(), &Ghost(0));
    EXPECT_EQ(copy.GetTransform().LocalPosition(), Vec3(0.0f));
    EXPECT_EQ(ContainerAnimator(0).CurrentStateName(), "Shown");
    EXPECT_EQ(ContainerAnimator(1).CurrentStateName(), "Hidden");
    EXPECT_EQ(places[1]->BookAnimator.Get(), nullptr);

    Vanish(1);
    EXPECT_EQ(ContainerAnimator(1).CurrentStateName(), "Shown");
    // With two copies the places are already opposite each other, so place 1 keeps its angle.
    EXPECT_FLOAT_EQ(places[1]->AngleInOrbit, 180.0f);

    // The third copy: place 1 turns to yaw 120 over many frames, then snaps exactly.
    Vanish(2);
    EXPECT_EQ(ContainerAnimator(2).CurrentStateName(), "Shown");
    EXPECT_FLOAT_EQ(places[1]->AngleInOrbit, 120.0f);
    const platform::Quat target = platform::EulerToRotation({0, 120, 0});
    Steps(1);
    // The stored angle jumps to 120 at once while the rotation follows. Starting 60 degrees away,
    // it must be under 60 after one step, so it moved, and over 2, so it did not jump.
    EXPECT_GT(Angle(Place(1).LocalRotation(), target), 2.0f);
    EXPECT_LT(Angle(Place(1).LocalRotation(), target), 60.0f);
    Steps(400);
    EXPECT_EQ(Place(1).LocalRotation(), target);

    Vanish(3);
    // The fourth book finds the three places taken: it is not listed, and no container gets a
    // second child.
    EXPECT_EQ(orbit->PickedBooks().size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Container(i).ChildCount(), 1u);
}

TEST_F(PickedBookOrbitTest, ACopyRisesOpensAndFacesItsGhostThenGlidesBackWhenItLeavesView) {
    Show(0, 2);
    // The ghost is in view but no place is bound to it yet, so the sight's reports must leave
    // place 0 alone.
    Steps(3);
    EXPECT_EQ(places[0]->CurrentStage, OrbitalBookStages::InOrbit) << "no copy yet: ignored";

    Vanish(0);  // placed while its ghost is in view: rises from the next report on
    ASSERT_TRUE(StepUntil(0, OrbitalBookStages::WasAscended));
    // The history starts with InOrbit from the steps before the copy came. WasAscended is missing
    // because the orbit sets it after the probe has read, and the stepping stops right there.
    EXPECT_EQ(WithoutRepeats(probe->seen[0]),
              (Stages{OrbitalBookStages::InOrbit, OrbitalBookStages::StartAscending,
                      OrbitalBookStages::IsAscending}));
    EXPECT_EQ(Copy(0)->CurrentStateName(), "Open");
    EXPECT_FLOAT_EQ(Copy(0)->GetFloat("ClosingSpeedMult"), 2.0f);
    EXPECT_FALSE(places[0]->BookIsClosed);
    // Raised, the place hangs from the player, so the turning ring no longer carries it round.
    EXPECT_EQ(Place(0).Parent(), &player->GetTransform());
    EXPECT_FLOAT_EQ(Place(0).Position().y, kSlotHeight[0]);
    EXPECT_FLOAT_EQ(Container(0).LocalPosition().z, kSlotDistance[0]);
    EXPECT_EQ(places[0]->IndexOfAscend, 0);
    EXPECT_EQ(Place(0).LocalRotation(), platform::IdentityRotation()) << "settles on the player";
    Steps(1);
    EXPECT_LT(FacingError(0), 0.01f) << "and faces the ghost from the next step";

    // Raised, it keeps facing the ghost exactly and leans forward.
    Show(0, -3);
    // The ghost jumped from about 27 degrees on one side to 37 on the other, and the place must
    // have followed. The lean is on the container, so it does not disturb the place's own facing.
    Steps(20);
    EXPECT_LT(FacingError(0), 0.01f);
    EXPECT_NEAR(Container(0).LocalEulerAngles().x, 25.0f, 1e-3f);

    Hide(0);
    // Drops the history of the rise, so the comparison below covers the way back alone.
    probe->seen[0].clear();
    ASSERT_TRUE(StepUntil(0, OrbitalBookStages::InOrbit));
    EXPECT_EQ(WithoutRepeats(probe->seen[0]),
              (Stages{OrbitalBookStages::StartReturning, OrbitalBookStages::IsReturning}));
    EXPECT_EQ(Place(0).Parent(), ring);
    EXPECT_EQ(Place(0).LocalPosition(), Vec3(0.0f));
    EXPECT_EQ(Place(0).LocalRotation(), platform::EulerToRotation({0, 0, 0}));
    EXPECT_FLOAT_EQ(Container(0).LocalPosition().z, kSlotDistance[0]);
    EXPECT_EQ(Copy(0)->CurrentStateName(), "Closed");
    EXPECT_FLOAT_EQ(Copy(0)->GetFloat("ClosingSpeedMult"), 1.0f);
    EXPECT_TRUE(places[0]->BookIsClosed);
    // Minus one means that the place holds no raise slot.
    EXPECT_EQ(places[0]->IndexOfAscend, -1);
    EXPECT_NEAR(Container(0).LocalEulerAngles().x, 0.0f, 1e-3f) << "levelled out on the ring";
}

TEST_F(PickedBookOrbitTest, WhenTheFirstOfTwoRaisedCopiesGoesBackTheSecondGlidesToTheFirstSlot) {
    Vanish(0);
    Vanish(1);
    Show(0, 2);
    Show(1, -2);
    ASSERT_TRUE(StepUntil(0, OrbitalBookStages::WasAscended));
    ASSERT_TRUE(StepUntil(1, OrbitalBookStages::WasAscended));
    EXPECT_FLOAT_EQ(Place(1).Position().y, kSlotHeight[1]);
    EXPECT_FLOAT_EQ(Container(1).LocalPosition().z, kSlotDistance[1]);
    EXPECT_EQ(places[1]->IndexOfAscend, 1);

    Hide(0);
    // The first step takes place 0 out of the raised set, which frees slot 0; by the second, place
    // 1 must be on its way between the heights 1.9 and 1.5.
    Steps(2);
    EXPECT_NE(places[0]->CurrentStage, OrbitalBookStages::WasAscended);
    const float y = Place(1).Position().y;
    EXPECT_LT(y, kSlotHeight[1]) << "gliding, not jumping";
    EXPECT_GT(y, kSlotHeight[0]);
    EXPECT_EQ(places[1]->IndexOfAscend, 1) << "records its new index only on arrival";

    // Waits for the index and not the stage, because place 1 stays WasAscended through the whole
    // glide.
    for (int i = 0; i < 400 && places[1]->IndexOfAscend != 0; ++i) Steps(1);
    EXPECT_EQ(places[1]->IndexOfAscend, 0);
    EXPECT_FLOAT_EQ(Place(1).Position().y, kSlotHeight[0]);
    EXPECT_FLOAT_EQ(Container(1).LocalPosition().z, kSlotDistance[0]);
    EXPECT_EQ(places[1]->CurrentStage, OrbitalBookStages::WasAscended);
}

TEST_F(PickedBookOrbitTest, AGhostHalfInViewFlipsItsCopyThroughTheStartStagesEveryTime) {
    Vanish(0);
    // Removes the entries from before the flipping, since the list below is compared entry by
    // entry, repeats included.
    probe->seen[0].clear();
    for (int i = 0; i < 6; ++i) {
        if (i % 2 == 0) {
            Show(0, 1);
        } else {
            Hide(0);
        }
        Steps(1);
    }
    // One entry per step, six in total. The sight's new report overwrites IsAscending or
    // IsReturning before the probe reads, so neither shows, and a missed flip would appear as one
    // of them.
    EXPECT_EQ(probe->seen[0],
              (Stages{OrbitalBookStages::StartAscending, OrbitalBookStages::StartReturning,
                      OrbitalBookStages::StartAscending, OrbitalBookStages::StartReturning,
                      OrbitalBookStages::StartAscending, OrbitalBookStages::StartReturning}));
}

TEST_F(PickedBookOrbitTest, TheCopyOfACaughtOrDestroyedGhostReturnsToTheRing) {
    Vanish(0);
    Vanish(1);
    Show(0, 2);
    Show(1, -2);
    ASSERT_TRUE(StepUntil(0, OrbitalBookStages::WasAscended));
    ASSERT_TRUE(StepUntil(1, OrbitalBookStages::WasAscended));

    // The ghost still stands where it was in view, so it is its death and not its position that
    // sends the copy back.
    ghosts[0]->Death();  // caught: inactive, so out of view
    EXPECT_TRUE(StepUntil(0, OrbitalBookStages::InOrbit));
    EXPECT_EQ(places[1]->CurrentStage, OrbitalBookStages::WasAscended);

    // From here on the bound ghost no longer exists, so the way back to the ring has to work
    // without it.
    scene.Destroy(ghosts[1]->Object());
    EXPECT_TRUE(StepUntil(1, OrbitalBookStages::InOrbit));
}

TEST_F(PickedBookOrbitTest, ThePlayersDeathHidesEveryContainerAndStopsAllMotion) {
    Vanish(0);
    Vanish(1);
    Vanish(2);  // place 1 starts turning to 120
    // One step puts place 1 between 180 and 120, so that there is a turn under way for the death
    // to interrupt.
    Steps(1);
    player->GetComponent<game::UnitInfo>()->Death();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ContainerAnimator(i).CurrentStateName(), "Gone");
    EXPECT_FALSE(orbit->Enabled());

    const platform::Quat ringBefore = ring->Rotation();
    // A local rotation is relative to the ring, so it shows the place's own turn separately from
    // the ring's.
    const platform::Quat turningBefore = Place(1).LocalRotation();
    Steps(20);
    EXPECT_EQ(ring->Rotation(), ringBefore);
    EXPECT_EQ(Place(1).LocalRotation(), turningBefore) << "the turn of place 1 stopped too";
}

TEST_F(PickedBookOrbitTest, ABookVanishingAfterThePlayerDiedBringsNoCopy) {
    // This copy, placed while the player lives, is the one still counted at the end.
    Vanish(0);
    player->GetComponent<game::UnitInfo>()->Death();
    Vanish(1);
    EXPECT_EQ(orbit->PickedBooks().size(), 1u);
    EXPECT_EQ(Container(1).ChildCount(), 0u);
}

TEST_F(PickedBookOrbitTest, TheDumpReportsTheCopiesAndTheStageOfEveryPlace) {
    Vanish(0);
    Show(0, 1);
    // Within this single step the sight reports StartAscending and the orbit moves it on, so the
    // dump, taken afterwards, shows IsAscending for place 0.
    Steps(1);
    platform::ComponentRegistry registry;
    game::RegisterGame(registry);
    const nlohmann::json orbitDump = game::BuildLevelDump(registry, scene)["orbit"];
    EXPECT_EQ(orbitDump, nlohmann::json::parse(
                             R"({"copies": 1, "stages": ["IsAscending", "InOrbit", "InOrbit"]})"));
}

}  // namespace
