#include "platform/tuning/DebugOverlay.h"

#include <gtest/gtest.h>

namespace {

using platform::LabelCorner;
using platform::Vec2;

// A label centred above its point, pushed back inside a 540 x 960 screen (3 x 2 pixels of
// backing around its 120 x 14 pixel text) wherever its point lies near an edge; a point off
// the screen has none.
TEST(DebugOverlayLabels, StayInsideTheScreenWithTheirBacking) {
    const Vec2 screen(540, 960);
    const Vec2 extent(120, 14);
    const Vec2 pad(3, 2);
    struct Case {
        const char* name;
        Vec2 anchor;
        Vec2 corner;
    };
    const Case cases[] = {
        {"in the middle", {270, 480}, {210, 466}},
        {"at the right edge", {530, 480}, {417, 466}},
        {"at the left edge", {0, 480}, {3, 466}},
        {"at the top", {270, 5}, {210, 2}},
        {"at the bottom", {270, 960}, {210, 944}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto corner = LabelCorner(c.anchor, extent, screen, pad);
        ASSERT_TRUE(corner);
        EXPECT_FLOAT_EQ(corner->x, c.corner.x);
        EXPECT_FLOAT_EQ(corner->y, c.corner.y);
        EXPECT_GE(corner->x - pad.x, 0.0f);
        EXPECT_LE(corner->x + extent.x + pad.x, screen.x);
    }
    for (Vec2 off : {Vec2(-40, 480), Vec2(270, 1000), Vec2(541, 10), Vec2(10, -1)}) {
        EXPECT_FALSE(LabelCorner(off, extent, screen, pad)) << off.x << ", " << off.y;
    }
    // Wider than the screen: it starts at the left edge and runs off only to the right.
    EXPECT_FLOAT_EQ(LabelCorner({270, 480}, {600, 14}, screen, pad)->x, 3.0f);
}

}  // namespace
