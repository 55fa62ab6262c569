/*
 * Walks the player with fed pointer input and checks his position, heading and animator
 * parameters. The fixture builds one player with an animator, a speed ratio and the controller. A
 * test feeds a press and a drag to the scene's pointer, runs frames, and reads the results from
 * the transform and the animator. The order of feeds and frames matters: the press gets a frame of
 * its own, and a drag or release shows only after a further step.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/animation/Animator.h"
#include "platform/core/Scene.h"
#include "platform/input/Pointer.h"
#include "settings/AIOptions.h"
#include "settings/PlayerOptions.h"
#include "support/FieldSetter.h"
#include "units/MoveAndAnimSpeedRatio.h"
#include "units/PlayerController.h"

namespace {

using platform::Vec2;
using platform::Vec3;

constexpr float kStep = platform::Clock::kPhysicsStep;

// Declares just the two parameters the tests read. Speed starts at 1, which differs from the 2 and
// 0.4 expected later, so those values can only come from the controller.
std::shared_ptr<platform::AnimatorController> MoveController() {
    auto c = std::make_shared<platform::AnimatorController>();
    c->parameters = {{"Move", platform::AnimatorParameterKind::Bool, 0.0f},
                     {"Speed", platform::AnimatorParameterKind::Float, 1.0f}};
    c->states.resize(1);
    c->states[0].name = "Idle";
    return c;
}

// The player as the level builds him, on a scene whose frames each run one physics step.
class PlayerControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::PlayerOptions& options = scene.Service<game::PlayerOptions>();
        options.PlayerMovementSpeed = 1.5f;
        options.PlayerRotationSpeed = 2.0f;
        player = &scene.CreateObject("Player");
        animator = &player->AddComponent<platform::Animator>();
        animator->controller.Assign("playerAnimator", MoveController());
        auto& ratio = player->AddComponent<game::MoveAndAnimSpeedRatio>();
        // The animator's Speed is the walking speed divided by this ratio, so the 1.5 set above
        // gives 1.5 / 0.75 = 2.
        testing_support::FieldSetter().Float("_movementSpeedRatio", 0.75f).ApplyTo(ratio);
        controller = &player->AddComponent<game::PlayerController>();
        testing_support::FieldSetter()
            .Float("_startRotationSpeed", 20.0f)
            .Float("_startRotationFadingSpeed", 3.0f)
            .Float("_shiftToStartMove", 20.0f)
            .ApplyTo(*controller);
        pointer = &scene.Service<platform::Pointer>();
    }

    // One frame of one physics step.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) scene.Frame(kStep);
    }
    // Presses at `from`, then drags to `to` and holds there.
    void PressAndDrag(Vec2 from, Vec2 to) {
        // The press is stepped by itself so that it fixes the press point before the pointer
        // moves. The drag is only fed here; the caller must step to make it act.
        pointer->FeedDown(from);
        Step();
        pointer->FeedMove(to);
    }
    Vec3 Position() const { return player->GetTransform().Position(); }
    // The result is in degrees and has no sign, so it tells how far off the heading is but not to
    // which side.
    float AngleTo(Vec3 direction) const {
        return platform::AngleBetween(player->GetTransform().Forward(), direction);
    }

    platform::Scene scene;
    platform::SceneObject* player = nullptr;
    platform::Animator* animator = nullptr;
    game::PlayerController* controller = nullptr;
    platform::Pointer* pointer = nullptr;
};

TEST_F(PlayerControllerTest, MovesOnlyOnceTheDragLeavesTheDeadZone) {
    struct Case {
        const char* name;
        Vec2 drag;
        bool moves;
    };
    // The edge belongs to the dead zone. The diagonal case has length sqrt(144 + 256) = 20, so it
    // would fail if the axes were compared one by one or added up.
    const Case cases[] = {
        {"held without moving", {0, 0}, false},
        {"exactly the dead zone", {20, 0}, false},
        {"exactly the dead zone, diagonal", {-12, 16}, false},
        {"just beyond it", {20.5f, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one player, so position and facing are put back before each press.
        player->GetTransform().SetPosition(Vec3(0.0f));
        player->GetTransform().SetRotation(platform::IdentityRotation());
        const Vec2 press(200, 300);
        PressAndDrag(press, press + c.drag);
        Step(5);
        EXPECT_EQ(Position() != Vec3(0.0f), c.moves);
        EXPECT_EQ(animator->GetBool("Move"), c.moves);
        if (!c.moves) {
            EXPECT_NEAR(AngleTo(platform::kWorldForward), 0.0f, 1e-3f);
        }
        // The release needs its own step, both to clear Move and to let the next case begin with a
        // fresh press.
        pointer->FeedUp();
        Step();
        EXPECT_FALSE(animator->GetBool("Move"));
    }
}

TEST_F(PlayerControllerTest, ADragUpTheScreenWalksTowardsWorldPlusZWhateverTheFacing) {
    for (float startYaw : {0.0f, 90.0f, 180.0f, 270.0f}) {
        SCOPED_TRACE(startYaw);
        player->GetTransform().SetPosition(Vec3(0.0f));
        player->GetTransform().SetEulerAngles(Vec3(0, startYaw, 0));
        PressAndDrag({100, 100}, {100, 400});
        // Two seconds of walking let the turn settle from the worst start, 180 degrees away. Only
        // the step after that is measured, and it should cover 1.5 x 0.02 = 0.03 along z.
        Step(100);
        const Vec3 before = Position();
        Step();
        const Vec3 delta = Position() - before;
        EXPECT_NEAR(delta.x, 0.0f, 1e-4f);
        EXPECT_NEAR(delta.z, 1.5f * kStep, 1e-4f);  // PlayerOptions.PlayerMovementSpeed
        EXPECT_NEAR(player->GetTransform().Forward().z, 1.0f, 1e-4f);
        pointer->FeedUp();
        Step();
    }
}

TEST_F(PlayerControllerTest, ANewPressRestoresTheQuickStartTurnRate) {
    // The first walking step of a press turns 20 x 0.02 = 40 % of the way; after two seconds
    // of walking the rate has faded towards the settled 2 (4 % per step).
    auto firstStepFraction = [&](Vec2 from, Vec2 to, Vec3 heading) {
        // The share of the angle closed by one step: going from 90 to 54 degrees gives 1 - 54 / 90
        // = 0.4. The player must not face the heading already, or this divides by zero.
        const float before = AngleTo(heading);
        PressAndDrag(from, to);
        Step();
        return 1.0f - AngleTo(heading) / before;
    };
    EXPECT_NEAR(firstStepFraction({300, 300}, {400, 300}, platform::kWorldRight), 0.4f, 1e-3f);
    Step(100);
    pointer->FeedUp();
    Step();
    // Sets the facing outright, so the second press again starts a full quarter turn from its
    // heading and both fractions compare like with like.
    player->GetTransform().SetEulerAngles(Vec3(0, 90, 0));
    EXPECT_NEAR(firstStepFraction({300, 300}, {300, 400}, platform::kWorldForward), 0.4f, 1e-3f);
}

TEST_F(PlayerControllerTest, PauseFreezesTheStepAndKeepsTheWalkingFlag) {
    PressAndDrag({100, 100}, {100, 300});
    Step(3);
    ASSERT_TRUE(animator->GetBool("Move"));
    const Vec3 frozen = Position();
    scene.SetPaused(true);
    Step(10);
    // The release falls inside the pause. The flag stays set until the first step after resuming,
    // which then sees the pointer up.
    pointer->FeedUp();
    Step(5);
    EXPECT_EQ(Position(), frozen);
    EXPECT_TRUE(animator->GetBool("Move"));
    scene.SetPaused(false);
    Step();
    EXPECT_FALSE(animator->GetBool("Move"));
}

TEST_F(PlayerControllerTest, WalkingSetsMoveAndTheSpeedFromTheWalkingSpeedRatio) {
    PressAndDrag({100, 100}, {300, 100});
    Step();
    EXPECT_TRUE(animator->GetBool("Move"));
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 1.5f / 0.75f);
    // The speed changes in mid-walk without a new press, so the animator has to follow at the next
    // step: 0.3 / 0.75 = 0.4.
    controller->PlayerMovementSpeed(0.3f);  // the last book was taken
    Step();
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.3f / 0.75f);
}

TEST_F(PlayerControllerTest, APressInAFrameWithoutAPhysicsStepStillSetsThePressPoint) {
    PressAndDrag({100, 300}, {200, 300});  // an earlier drag to the right
    Step(10);
    pointer->FeedUp();
    Step();
    pointer->FeedDown({300, 300});
    // The count is kept to prove that the first half-length frame ran no physics step and that the
    // second one completed it.
    const auto steps = scene.GetClock().PhysicsStepCount();
    scene.Frame(kStep / 2);  // no physics step runs in this frame
    ASSERT_EQ(scene.GetClock().PhysicsStepCount(), steps);
    // The drag is 40 long and so beyond the dead zone of 20. Taken from the old press point (100,
    // 300) it would be (200, 40), about 79 degrees away from straight up.
    pointer->FeedMove({300, 340});
    scene.Frame(kStep / 2);
    ASSERT_EQ(scene.GetClock().PhysicsStepCount(), steps + 1);
    Step(50);
    // Measured from (300, 300) the drag points up the screen; from the earlier press point
    // it would point mostly to the right.
    EXPECT_LT(AngleTo(platform::kWorldForward), 0.5f);
}

}  // namespace
