// The two stick widgets that show the drag: one driven by the raw pointer every frame, one by
// the pointer events of its touch area.
#include <gtest/gtest.h>

#include "platform/core/Transform.h"
#include "support/FieldSetter.h"
#include "ui/UiFixture.h"
#include "screens/JoystickHandler.h"
#include "screens/NewJoystickHandler.h"

namespace {

using platform::SceneObject;
using platform::Vec2;
using testing_support::FieldSetter;

// Steps two stick widgets frame by frame and checks where their parts stand. RawStick and
// EventStick each build a widget tree with its handler and run one frame, so a test begins with an
// idle stick. The tests feed the pointer and then step, since positions are read only after a
// frame has handled the input. The step length is part of the expected numbers: at a speed of 5, a
// frame covers 5 * 0.1 = 0.5 of the way left.
constexpr float kFrame = 0.1f;

// The raw-pointer stick: a widget, its graphic, the rotater inside it and the sliding
// controller inside that, and a player turned to yaw 90 (screen right).
struct RawStick : uitest::UiScene {
    // The scene owns the objects behind these pointers. They stay valid with the fixture, except
    // for the player, which one test destroys.
    platform::WidgetRect* stick = nullptr;
    SceneObject* graphic = nullptr;
    platform::WidgetRect* rotater = nullptr;
    platform::WidgetRect* controller = nullptr;
    SceneObject* player = nullptr;

    RawStick() {
        stick = &Widget("Stick", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
        graphic = &Widget("Graphic", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {140, 140}, &stick->Object())
                       .Object();
        rotater = &Widget("Rotater", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {140, 140}, graphic);
        controller = &Widget("Knob", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40}, &rotater->Object());
        // The graphic is a child of the object that carries the handler, so hiding it leaves the
        // handler running and able to see the next press.
        graphic->SetActive(false);
        player = &scene.CreateObject("Player");
        player->GetTransform().SetEulerAngles(platform::Vec3(0.0f, 90.0f, 0.0f));
        auto& handler = stick->Object().AddComponent<game::JoystickHandler>();
        // The references and the speed are filled in before the first frame, so the handler never
        // runs a frame without them.
        FieldSetter()
            .Ref("_controller", &controller->Object())
            .Ref("_rotater", &rotater->Object())
            .Ref("_player", player)
            .Ref("_joystick", graphic)
            .Float("_speed", 5.0f)  // half of the way left per frame of 0.1 s
            .ApplyTo(handler);
        scene.Frame(kFrame);
    }
};

TEST(JoystickHandler, JumpsUnderThePressSlidesOutWhileHeldTurnsWithThePlayerAndSnapsBackAfter) {
    RawStick s;
    s.Pointer().FeedDown({100, 200});
    s.scene.Frame(kFrame);
    EXPECT_TRUE(s.graphic->ActiveSelf());
    EXPECT_NEAR(s.stick->ScreenRect().Centre().x, 100.0f, 1e-3f);
    EXPECT_NEAR(s.stick->ScreenRect().Centre().y, 200.0f, 1e-3f);

    // The knob is still at rest after the frame of the press. From here it halves its distance to
    // 60 in each frame: 0, 30, 45.
    s.scene.Frame(kFrame);
    EXPECT_NEAR(s.controller->anchoredPosition.y, 30.0f, 1e-3f);
    s.scene.Frame(kFrame);
    EXPECT_NEAR(s.controller->anchoredPosition.y, 45.0f, 1e-3f);
    // A yaw of 90 turns the rotater to -90, which reads back as 270.
    EXPECT_NEAR(s.rotater->GetTransform().LocalEulerAngles().z, 270.0f, 1e-2f) << "minus the player's yaw";

    s.Pointer().FeedUp();
    s.scene.Frame(kFrame);
    EXPECT_FALSE(s.graphic->ActiveSelf());
    EXPECT_NEAR(s.controller->anchoredPosition.y, 22.5f, 1e-3f) << "sliding back from the release on";
    // The release frame left 22.5, and five more halvings give 11.25, 5.63, 2.81, 1.41 and 0.70,
    // still above the snap limit. The next one gives 0.35, which is below it.
    for (int i = 0; i < 5; ++i) s.scene.Frame(kFrame);
    EXPECT_GT(s.controller->anchoredPosition.y, 0.5f);
    s.scene.Frame(kFrame);
    s.scene.Frame(kFrame);
    EXPECT_EQ(s.controller->anchoredPosition, Vec2(0.0f, 0.0f)) << "snapped to rest below 0.5";
}

TEST(JoystickHandler, SlidesBackWhenThePlayerIsGoneWhileHeld) {
    RawStick s;
    s.Pointer().FeedDown({100, 200});
    s.scene.Frame(kFrame);
    s.scene.Frame(kFrame);
    // The pointer is never released in this test, so only the loss of the player can send the knob
    // back. From 30 it takes six halvings to fall below 0.5, and twelve frames leave room for the
    // snap.
    s.scene.Destroy(*s.player);
    for (int i = 0; i < 12; ++i) s.scene.Frame(kFrame);
    EXPECT_EQ(s.controller->anchoredPosition, Vec2(0.0f, 0.0f));
}

// The event stick: a full-screen touch area, the stick (ring image) as its first child and
// the knob image inside the stick.
struct EventStick : uitest::UiScene {
    SceneObject* stick = nullptr;
    platform::WidgetRect* ring = nullptr;
    platform::WidgetRect* knob = nullptr;
    game::NewJoystickHandler* handler = nullptr;

    EventStick() {
        // Anchors from 0 to 1 with no extra size stretch the area over its whole parent.
        auto& area = Widget("TouchArea", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        // The image gives the area something for the pointer to hit. The ring and the knob are
        // taken out of hit testing below, so that they don't catch the events meant for the area.
        area.Object().AddComponent<platform::Image>();
        handler = &area.Object().AddComponent<game::NewJoystickHandler>();
        platform::Image& ringImage = ImageAt("Ring", {0, 0}, {200, 200}, &area.Object());
        ringImage.raycastTarget = false;
        stick = &ringImage.Object();
        ring = ringImage.GetWidgetRect();
        platform::Image& knobImage = ImageAt("Knob", {0, 0}, {60, 60}, stick);
        knobImage.raycastTarget = false;
        knob = knobImage.GetWidgetRect();
        scene.Frame(kFrame);
    }
    void Step() { scene.Frame(kFrame); }
};

TEST(NewJoystickHandler, ShowsTheRingUnderThePressDeflectsTheKnobAtMostFullyAndHidesAtRelease) {
    EventStick s;
    EXPECT_FALSE(s.stick->ActiveSelf()) << "hidden until the first press";
    s.Pointer().FeedDown({100, 300});
    s.Step();
    ASSERT_TRUE(s.stick->ActiveSelf());
    EXPECT_NEAR(s.ring->ScreenRect().Centre().x, 100.0f, 1e-3f);
    EXPECT_NEAR(s.ring->ScreenRect().Centre().y, 300.0f, 1e-3f);

    // The ring is 200 wide, so 50 to the right of its centre is half its radius of 100 and the
    // input is 0.5. The knob moves by that share of 200 / 2.75, about 36.4.
    s.Pointer().FeedMove({150, 300});
    s.Step();
    EXPECT_NEAR(s.handler->InputVector().x, 0.5f, 1e-4f);
    EXPECT_NEAR(s.knob->anchoredPosition.x, 0.5f * 200.0f / 2.75f, 1e-3f);
    EXPECT_NEAR(s.knob->anchoredPosition.y, 0.0f, 1e-3f);

    // The offset is (1000, 1000), ten radii on each axis. It is cut to length 1 with its direction
    // kept, which leaves about 0.707 per axis and puts the knob near 51.4 on both.
    s.Pointer().FeedMove({1100, 1300});  // far outside the ring: full deflection that way
    s.Step();
    EXPECT_NEAR(glm::length(s.handler->InputVector()), 1.0f, 1e-4f);
    EXPECT_NEAR(s.knob->anchoredPosition.x, 0.70710678f * 200.0f / 2.75f, 1e-2f);
    EXPECT_NEAR(s.knob->anchoredPosition.y, 0.70710678f * 200.0f / 2.75f, 1e-2f);

    // The release has to clear the input as well as the picture, or a reader of InputVector would
    // go on seeing the last deflection.
    s.Pointer().FeedUp();
    s.Step();
    EXPECT_EQ(s.handler->InputVector(), Vec2(0.0f));
    EXPECT_EQ(s.knob->anchoredPosition, Vec2(0.0f));
    EXPECT_FALSE(s.stick->ActiveSelf());
}

}  // namespace
