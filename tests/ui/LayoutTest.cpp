/*
 * Checks where widgets land on the screen for given anchors, pivots, insets and scale modes, and
 * the way back from screen points to local ones. The tests set up a UiScene, place widgets on its
 * canvas and compare the results with figures worked out by hand. Screen y grows upwards, and the
 * reference area is 540 x 960 units, so a 1080 x 1920 screen has two pixels per unit. Rectangles
 * are read again after a transform changes, so a cached result that was not refreshed would fail.
 */
#include <gtest/gtest.h>

#include <optional>

#include "UiFixture.h"

namespace {

using platform::CanvasScaleMode;
using platform::Rect;
using platform::SafeAreaInsets;
using platform::Vec2;
using uitest::UiScene;

// The default tolerance of a hundredth of a pixel absorbs float rounding in the scaled cases.
void ExpectRect(const Rect& actual, Vec2 min, Vec2 max, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.min.x, min.x, tolerance);
    EXPECT_NEAR(actual.min.y, min.y, tolerance);
    EXPECT_NEAR(actual.max.x, max.x, tolerance);
    EXPECT_NEAR(actual.max.y, max.y, tolerance);
}

TEST(WidgetLayout, AnchorsAndPivotPlaceTheRectangleForEveryScreenAndSafeArea) {
    struct Case {
        const char* name;
        Vec2 screen;
        SafeAreaInsets insets;
        CanvasScaleMode mode;
        Vec2 anchorMin, anchorMax, pivot, position, size;
        Vec2 min, max;  // expected screen rectangle
    };
    const float landscape = 540.0f / 960.0f;             // Fit on 960 x 540
    // The insets run left, bottom, right, top, so {10, 0, 0, 44} leaves 530 x 916. The height
    // ratio, about 0.954, is below the width ratio, about 0.981, and sets the scale.
    const float safe = std::min(530.0f / 540.0f, 916.0f / 960.0f);  // Fit inside the insets below
    // Size is added to the span between the anchors. In the first case the anchors meet at (0,
    // 960), the position moves the top left pivot to (10, 940), and 100 x 50 hangs below it, down
    // to y = 890. With a margin, the anchors span 540 x 960 and -20 leaves 520 x 940, centred,
    // hence (10, 10) to (530, 950).
    const Case cases[] = {
        {"top left corner, reference screen", {540, 960}, {}, CanvasScaleMode::Fit,
         {0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 50}, {10, 890}, {110, 940}},
        {"top left corner, double-density screen", {1080, 1920}, {}, CanvasScaleMode::Fit,
         {0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 50}, {20, 1780}, {220, 1880}},
        {"top left corner, landscape", {960, 540}, {}, CanvasScaleMode::Fit,
         {0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 50},
         {10 * landscape, 540 - 70 * landscape}, {110 * landscape, 540 - 20 * landscape}},
        {"top left corner, inside a notch and a side inset", {540, 960}, {10, 0, 0, 44}, CanvasScaleMode::Fit,
         {0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 50},
         {10 + 10 * safe, 916 - 70 * safe}, {10 + 110 * safe, 916 - 20 * safe}},
        {"stretched with a margin", {540, 960}, {}, CanvasScaleMode::Fit,
         {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {10, 10}, {530, 950}},
        {"stretched across the bottom, above a home bar", {540, 960}, {0, 34, 0, 0}, CanvasScaleMode::Fixed,
         {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 80}, {0, 34}, {540, 114}},
        {"bottom centre pivot", {540, 960}, {}, CanvasScaleMode::Fit,
         {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 30}, {200, 60}, {170, 30}, {370, 90}},
        {"right edge, following the width in landscape", {960, 540}, {}, CanvasScaleMode::Blend,
         {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {54, 54}, {864, 222}, {960, 318}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiScene ui(c.screen);
        ui.Ui().SetSafeAreaInsets(c.insets);
        ui.canvas->scaleMode = c.mode;
        // Matters to the Blend case: 0 follows the width alone, so the scale is 960 / 540 and 54
        // units become 96 pixels, from 864 to 960.
        ui.canvas->blend = 0.0f;
        auto& rect = ui.Widget("w", c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
        ExpectRect(rect.ScreenRect(), c.min, c.max);
        EXPECT_TRUE(ui.Ui().SafeArea().ContainsRect(rect.ScreenRect()));
    }
}

TEST(WidgetLayout, TheReferenceAreaFitsEveryScreenUnderFit) {
    for (Vec2 screen : {Vec2(540, 960), Vec2(960, 540), Vec2(720, 1280), Vec2(1200, 1600), Vec2(320, 960)}) {
        SCOPED_TRACE(testing::Message() << screen.x << " x " << screen.y);
        UiScene ui(screen);
        // The canvas size is in units after scaling. For 960 x 540 the scale is 0.5625, which
        // gives about 1707 x 960: the height matches the reference and the width has room to
        // spare.
        const Vec2 size = ui.canvas->Size();
        EXPECT_GE(size.x, 540.0f - 0.01f);
        EXPECT_GE(size.y, 960.0f - 0.01f);
        // If both sides were larger than the reference, the scale would be smaller than the screen
        // allows.
        EXPECT_TRUE(size.x < 540.0f + 0.01f || size.y < 960.0f + 0.01f) << "one side matches";
    }
}

TEST(WidgetLayout, ChildrenFollowTheirParentsPlacementScaleAndRotation) {
    UiScene ui;
    // Its pivot lies at (270, 580), so the panel covers (170, 530) to (370, 630); the expected
    // rectangles of its descendants follow from that.
    auto& parent = ui.Widget("panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {200, 100});
    auto& child = ui.Widget("inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, &parent.Object());
    auto& corner = ui.Widget("corner", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {10, 10}, &child.Object());
    ExpectRect(child.ScreenRect(), {180, 540}, {360, 620});
    ExpectRect(corner.ScreenRect(), {350, 610}, {360, 620});

    // A plain object between two widgets passes its parent's rectangle through.
    platform::SceneObject& group = ui.scene.CreateObject("group", &parent.GetTransform());
    auto& grouped = ui.Widget("grouped", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10}, &group);
    ExpectRect(grouped.ScreenRect(), {170, 530}, {180, 540});

    parent.GetTransform().SetLocalScale({2, 2, 1});
    // Scaling acts about the parent's pivot: the child's half size of 90 x 40 doubles to 180 x 80
    // around (270, 580).
    ExpectRect(child.ScreenRect(), {90, 500}, {450, 660});
    // Back to 1 first, so the next check measures the rotation alone.
    parent.GetTransform().SetLocalScale({1, 1, 1});
    parent.GetTransform().SetLocalEulerAngles({0, 0, 90});  // a quarter turn anticlockwise
    // The quarter turn swaps the child's half size to 40 x 90 around the same pivot.
    ExpectRect(child.ScreenRect(), {230, 490}, {310, 670});
}

TEST(WidgetLayout, ScreenPointsBecomeLocalPointsAboutThePivot) {
    UiScene ui({1080, 1920});  // two pixels per canvas unit
    auto& centred = ui.Widget("centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    auto& corner = ui.Widget("corner", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 100});
    // Starts at a value that no check expects, so an output left unwritten is noticed.
    Vec2 local{-1, -1};
    // The pivot is at pixel (540, 960). The point is 20 pixels right and 20 down, which is (10,
    // -10) at two pixels per unit.
    ASSERT_TRUE(centred.ScreenPointToLocalPoint({560, 940}, local));
    EXPECT_NEAR(local.x, 10.0f, 1e-4f);
    EXPECT_NEAR(local.y, -10.0f, 1e-4f);
    ASSERT_TRUE(corner.ScreenPointToLocalPoint({640, 1060}, local));
    EXPECT_NEAR(local.x, 50.0f, 1e-4f);
    EXPECT_NEAR(local.y, 50.0f, 1e-4f);
    // The left edge is at x = 540, so these two points lie 5 pixels to either side of it.
    EXPECT_TRUE(corner.ContainsScreenPoint({545, 965}));
    EXPECT_FALSE(corner.ContainsScreenPoint({535, 965}));

    centred.GetTransform().SetLocalEulerAngles({0, 0, 90});
    ASSERT_TRUE(centred.ScreenPointToLocalPoint({540, 980}, local));  // 10 units straight up
    // After the turn the widget's own x axis points up the screen, so a point above the pivot has
    // a positive x and no y.
    EXPECT_NEAR(local.x, 10.0f, 1e-4f);
    EXPECT_NEAR(local.y, 0.0f, 1e-4f);

    // A widget scaled flat, or one on no canvas, has no local point; `local` is left alone.
    centred.GetTransform().SetLocalScale({0, 1, 1});
    // A marker value: both failed calls below must leave it unchanged.
    local = Vec2(7, 7);
    EXPECT_FALSE(centred.ScreenPointToLocalPoint({540, 960}, local));
    platform::SceneObject& loose = ui.scene.CreateObject("loose");
    auto& offCanvas = loose.AddComponent<platform::WidgetRect>();
    EXPECT_FALSE(offCanvas.ScreenPointToLocalPoint({540, 960}, local));
    EXPECT_EQ(local, Vec2(7, 7));
    EXPECT_EQ(offCanvas.RectSize(), Vec2(0.0f));
}

TEST(WidgetLayout, InsetsLargerThanTheScreenLeaveAnEmptyAreaNotAnInvertedOne) {
    UiScene ui({540, 960});
    ui.Ui().SetSafeAreaInsets({400, 0, 400, 0});
    const Rect area = ui.Ui().SafeArea();
    // The left inset puts one edge at 400 and the right inset puts the other at 140. They have
    // crossed, so both settle on the midpoint, 270.
    EXPECT_EQ(area.min.x, 270.0f);
    EXPECT_EQ(area.max.x, 270.0f);
    EXPECT_GT(ui.canvas->ScaleFactor(), 0.0f);  // no division by the empty width
}

}  // namespace

namespace {

TEST(WidgetLayout, AWidgetMovedToAScreenPointPutsItsPivotThere) {
    uitest::UiScene ui({1080, 1920});
    auto& panel = ui.Widget("panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -100});
    // An off-centre pivot and a corner anchor make a mix-up of pivot with centre, or of anchor
    // with parent origin, show up as a wrong position.
    auto& ring = ui.Widget("ring", {1, 0}, {1, 0}, {0.25f, 0.75f}, {0, 0}, {80, 80}, &panel.Object());
    // The second move starts from where the first one left the ring, so an offset added to the old
    // position and not replacing it would miss.
    for (platform::Vec2 finger : {platform::Vec2(300, 400), platform::Vec2(1000, 1800)}) {
        ASSERT_TRUE(ring.MoveToScreenPoint(finger));
        const platform::Rect r = ring.ScreenRect();
        // Rebuilds the pivot from the rectangle: a quarter of the width from the left and, below,
        // three quarters of the height from the bottom.
        EXPECT_NEAR(r.min.x + 0.25f * r.Size().x, finger.x, 1e-3f);
        EXPECT_NEAR(r.min.y + 0.75f * r.Size().y, finger.y, 1e-3f);
    }
    // A WidgetRect on the canvas's own object cannot be moved this way, and the return value says
    // so.
    EXPECT_FALSE(ui.canvas->Object().AddComponent<platform::WidgetRect>().MoveToScreenPoint({1, 1}));
}

}  // namespace
