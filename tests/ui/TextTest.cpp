/*
 * Lays out strings and checks where their ink ends up, how large it is and when the work is
 * repeated. Some tests call LayoutText directly with a font and a box; others put a Text on a
 * canvas, where the widget's rectangle and the screen scale decide both. Layouts are brought up to
 * date on demand, so a test changes fields or the screen and then asks for Layout or
 * InkScreenRect. UTF-8 decoding is tested apart and needs no fonts.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"

namespace {

using platform::Font;
using platform::FontStyle;
using platform::Rect;
using platform::Text;
using platform::TextHorizontal;
using platform::TextVertical;
using platform::Vec2;
using uitest::UiScene;

class TextTest : public ::testing::Test {
protected:
    // Skipping here keeps the test body from running, so the tests can use both fonts without
    // checking for null.
    void SetUp() override {
        if (!Font::Get(FontStyle::Regular) || !Font::Get(FontStyle::Bold))
            GTEST_SKIP() << "the DejaVu fonts are not installed (scripts/install-deps.sh)";
    }

    // Anchors and pivot are all at the middle, so position is the offset of the label's centre
    // from the canvas centre. On the default 540 x 960 screen one canvas unit is one pixel.
    Text& Label(UiScene& ui, const char* name, Vec2 position, Vec2 size, const char* text,
                float fontSize = 32) {
        auto& rect = ui.Widget(name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
        auto& label = rect.Object().AddComponent<Text>();
        label.text = text;
        label.fontSize = fontSize;
        return label;
    }
};

TEST_F(TextTest, WiderStringsMeasureWiderAndBoldIsWiderStill) {
    const Font* regular = Font::Get(FontStyle::Regular);
    const Font* bold = Font::Get(FontStyle::Bold);
    const Vec2 box(1000, 100);
    auto width = [&](const Font* f, const char* s) {
        return platform::LayoutText(f, s, 32, box, TextHorizontal::Left, TextVertical::Top, false)
            .ink.Size()
            .x;
    };
    EXPECT_GT(width(regular, "LEVEL 12"), width(regular, "LEVEL 1"));
    EXPECT_GT(width(bold, "LEVEL 12"), width(regular, "LEVEL 12"));
    auto layout =
        platform::LayoutText(regular, "LEVEL 7", 32, box, TextHorizontal::Left, TextVertical::Top, false);
    EXPECT_EQ(layout.glyphs.size(), 6u);  // the space draws nothing
    EXPECT_FLOAT_EQ(layout.pixelSize, 32.0f);
    // A capital stands about three quarters of the pixel size above the baseline.
    EXPECT_NEAR(layout.ink.Size().y, 0.73f * 32.0f, 3.0f);
}

TEST_F(TextTest, AlignmentPutsTheInkAtTheChosenSideOfTheRectangle) {
    UiScene ui;
    Text& label = Label(ui, "label", {0, 0}, {400, 200}, "COINS");
    // 400 x 200 centred on 540 x 960 gives x 70 to 470 and y 380 to 580, with y pointing up. The
    // top left case therefore expects its centre near (125, 560).
    const Rect box = label.GetWidgetRect()->ScreenRect();
    struct Case {
        TextHorizontal h;
        TextVertical v;
        Vec2 expectedCentre;  // rough, in screen pixels
    };
    const Case cases[] = {{TextHorizontal::Left, TextVertical::Top, {box.min.x + 55, box.max.y - 20}},
                          {TextHorizontal::Center, TextVertical::Middle, {270, 480}},
                          {TextHorizontal::Right, TextVertical::Bottom, {box.max.x - 55, box.min.y + 20}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.h));
        label.horizontalAlignment = c.h;
        label.verticalAlignment = c.v;
        const Rect ink = label.InkScreenRect();
        EXPECT_NEAR(ink.Centre().x, c.expectedCentre.x, 12.0f);
        EXPECT_NEAR(ink.Centre().y, c.expectedCentre.y, 12.0f);
        EXPECT_TRUE(box.ContainsRect(ink));
    }
}

// A glyph's inked box is whole pixels and may reach past its advance: text set flush against
// a side must still show every glyph, at any scale of the screen.
TEST_F(TextTest, TextFlushAgainstASideKeepsEveryGlyphAtAnyScale) {
    const Font* bold = Font::Get(FontStyle::Bold);
    for (TextHorizontal h : {TextHorizontal::Left, TextHorizontal::Center, TextHorizontal::Right}) {
        // The small step lands on many fractional sizes, such as 36 * 0.513 = 18.468 pixels, where
        // rounding could push a glyph over the side. Font and box grow together, so the relative
        // room stays the same.
        for (float scale = 0.5f; scale <= 2.0f; scale += 0.013f) {
            for (const char* text : {"0", "7", "42"}) {
                SCOPED_TRACE(std::string(text) + " at " + std::to_string(scale) + ", side " +
                             std::to_string(static_cast<int>(h)));
                const platform::TextLayout layout =
                    platform::LayoutText(bold, text, 36 * scale, {72 * scale, 72 * scale}, h, TextVertical::Middle, true);
                // The two checks belong together: shrinking the text could also avoid clipping,
                // but then the size would not match.
                EXPECT_FALSE(layout.clipped);
                EXPECT_EQ(layout.pixelSize, 36 * scale);
            }
        }
    }
}

TEST_F(TextTest, LongTextWrapsThenShrinksButNeverLeavesItsRectangle) {
    UiScene ui;
    Text& roomy = Label(ui, "roomy", {0, 200}, {300, 200}, "TAP TO START THE LEVEL");
    Text& tight = Label(ui, "tight", {0, -200}, {120, 30}, "TAP TO START THE LEVEL");
    EXPECT_GT(roomy.Layout().lineCount, 1);
    EXPECT_FLOAT_EQ(roomy.Layout().pixelSize, 32.0f);
    EXPECT_LT(tight.Layout().pixelSize, 32.0f);
    // Without this, a layout that dropped all its glyphs could pass the containment check below.
    EXPECT_FALSE(tight.Layout().glyphs.empty());
    for (Text* t : {&roomy, &tight})
        EXPECT_TRUE(t->GetWidgetRect()->ScreenRect().ContainsRect(t->InkScreenRect()));
}

TEST_F(TextTest, LabelsLaidOutApartNeverOverlapOnAnyScreen) {
    // Side by side, the way an end screen puts its title above its coin count.
    for (Vec2 screen : {Vec2(540, 960), Vec2(960, 540), Vec2(360, 640)}) {
        SCOPED_TRACE(testing::Message() << screen.x << " x " << screen.y);
        UiScene ui(screen);
        // Each box is 80 high and centred 40 from the middle, so the two meet at the canvas centre
        // with no gap to hide ink that leaves its box.
        Text& title = Label(ui, "title", {0, 40}, {300, 80}, "VICTORY! YOU CAUGHT EVERY GHOST", 60);
        Text& coins = Label(ui, "coins", {0, -40}, {300, 80}, "COINS: 1234567890", 60);
        title.bold = true;
        const Rect a = title.InkScreenRect();
        const Rect b = coins.InkScreenRect();
        // Empty ink could make the overlap check pass without testing anything.
        ASSERT_GT(a.Size().x, 0.0f);
        ASSERT_GT(b.Size().x, 0.0f);
        EXPECT_FALSE(a.Overlaps(b));
    }
}

TEST_F(TextTest, ALayoutIsRedoneOnlyWhenItsInputsChange) {
    UiScene ui;
    Text& label = Label(ui, "label", {0, 0}, {200, 60}, "LEVEL 1");
    // This call settles any pending layout, so the version read next is a steady baseline.
    label.Layout();
    const auto version = label.LayoutVersion();
    label.Layout();
    EXPECT_EQ(label.LayoutVersion(), version);
    label.text = "LEVEL 2";
    label.Layout();
    EXPECT_EQ(label.LayoutVersion(), version + 1);
    // The scale goes from 1 to 2, so 32 units become 64 pixels although no field of the label
    // changed.
    ui.SetScreen({1080, 1920});  // same canvas size, twice the pixels
    EXPECT_FLOAT_EQ(label.Layout().pixelSize, 64.0f);
}

TEST(Utf8, MalformedBytesBecomeReplacementCharacters) {
    EXPECT_EQ(platform::DecodeUtf8("A\xC3\xA9\xE2\x82\xAC"), std::u32string(U"A\u00E9\u20AC"));
    EXPECT_EQ(platform::DecodeUtf8("\xC3"), std::u32string(U"\uFFFD"));
    // The literal is split because a hex escape takes in every hex digit that follows, and A is
    // one. The stray byte is replaced and decoding resumes at the next.
    EXPECT_EQ(platform::DecodeUtf8("\xFF"
                                   "A"),
              std::u32string(U"\uFFFDA"));
    // These bytes would spell the surrogate U+D800, which UTF-8 does not allow. Each of the three
    // bytes is replaced separately.
    EXPECT_EQ(platform::DecodeUtf8("\xED\xA0\x80"), std::u32string(U"\uFFFD\uFFFD\uFFFD"));
}

}  // namespace
