/*
 * Checks sprites from two sources: shapes drawn in code by MakeShapeSprite and JSON entries read
 * by ParseSprite. The shape test samples chosen pixels and compares their alpha with the coverage
 * expected there. The data tests go through Parse, which gives each entry the same source name and
 * starting path, so a refusal can be matched against the exact path and wording left in Faults.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/data/Faults.h"
#include "platform/ui/Sprite.h"

namespace {

using platform::Faults;
using platform::MakeShapeSprite;
using platform::SpriteShape;
using platform::SpriteShapeParams;

float AlphaAt(const platform::Sprite& s, int x, int yFromTop) { return s.PixelAt(x, yFromTop).a; }

TEST(ShapeSprites, EachShapeCoversItsOwnPixelsAndLeavesTheRestClear) {
    struct Probe {
        int x, y;  // row 0 at the top
        bool covered;
    };
    struct Case {
        const char* name;
        SpriteShapeParams params;
        std::vector<Probe> probes;
    };
    // The numbers after the shape are width, height, corner radius and ring thickness. With radius
    // 16 the corner circle is centred on (16, 16), about 22 pixels from the middle of pixel (0,
    // 0), so that pixel is clear. The ring covers distances 24 to 32 from the centre, so (32, 3),
    // about 28.5 away, is on it.
    const Case cases[] = {
        {"rect", {SpriteShape::Rect, 16, 8}, {{0, 0, true}, {15, 7, true}}},
        {"rounded rect",
         {SpriteShape::RoundedRect, 64, 64, 16},
         {{0, 0, false}, {32, 0, true}, {32, 32, true}}},
        {"circle", {SpriteShape::Circle, 64, 64}, {{32, 32, true}, {2, 2, false}, {32, 1, true}}},
        {"ring", {SpriteShape::Ring, 64, 64, -1, 8}, {{32, 32, false}, {32, 3, true}, {1, 1, false}}},
        {"triangle, pointing up",
         {SpriteShape::Triangle, 64, 64},
         {{32, 4, true}, {2, 4, false}, {2, 62, true}}},
        {"arrow, pointing right",
         {SpriteShape::Arrow, 64, 64},
         {{60, 32, true}, {4, 32, true}, {4, 4, false}, {60, 4, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sprite = MakeShapeSprite(c.params);
        ASSERT_EQ(sprite->width, c.params.width);
        for (const Probe& p : c.probes) {
            SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
            if (p.covered)
                EXPECT_GT(AlphaAt(*sprite, p.x, p.y), 0.9f);
            else
                EXPECT_LT(AlphaAt(*sprite, p.x, p.y), 0.1f);
            // Clear pixels are checked too: colour stays white where alpha is 0, so smoothing
            // across an edge does not darken the tint.
            EXPECT_EQ(sprite->PixelAt(p.x, p.y).r, 1.0f);  // white, for the image to tint
        }
    }
}

// The text must be valid JSON: parse throws on a syntax error before ParseSprite sees anything.
std::shared_ptr<platform::Sprite> Parse(const char* text, Faults& faults,
                                        const std::string& folder = HS_DATA_DIR) {
    faults.SetSource("level.json");
    return platform::ParseSprite(nlohmann::json::parse(text), "/assets/sprites/s", faults, folder);
}

TEST(SpriteData, APngFromTheDataFolderLoadsWithItsBorder) {
    Faults faults;
    auto sprite = Parse(R"({"file": "ui/book.png", "border": [2, 2, 2, 2]})", faults);
    ASSERT_TRUE(sprite) << faults.Format();
    EXPECT_EQ(sprite->width, 32);
    EXPECT_EQ(sprite->height, 32);
    EXPECT_EQ(sprite->border, platform::Vec4(2.0f));
    // These two values depend on the picture itself: its corner is transparent and (12, 16) lies
    // on the drawing.
    EXPECT_EQ(sprite->PixelAt(0, 0).a, 0.0f);
    EXPECT_EQ(sprite->PixelAt(12, 16).a, 1.0f);
}

TEST(SpriteData, FaultyEntriesAreRefusedWithTheirPathAndWhatWasExpected) {
    struct Case {
        const char* text;
        const char* path;
        const char* expectedPart;
    };
    // A fault in one value names its key in the path, while a wrong combination, such as both or
    // neither of shape and file, is reported on the entry itself. In the border case 5 + 5 = 10
    // pixels do not fit in a side of 8.
    const Case cases[] = {
        {R"({"shape": "star"})", "/assets/sprites/s/shape", "one of \"rect\""},
        {R"({"shape": "rect", "size": [0, 10]})", "/assets/sprites/s/size", "2 whole numbers"},
        {R"({"shape": "ring", "thickness": 0})", "/assets/sprites/s/thickness", "> 0"},
        {R"({"shape": "rect", "file": "ui/book.png"})", "/assets/sprites/s", "exactly one of"},
        {R"({"size": [4, 4]})", "/assets/sprites/s", "exactly one of"},
        {R"({"shape": "rect", "colour": [1, 0, 0]})", "/assets/sprites/s/colour", "a sprite key"},
        {R"({"shape": "rect", "size": [8, 8], "border": [5, 0, 5, 0]})", "/assets/sprites/s/border",
         "fit the sprite"},
        {R"({"file": "ui/missing.png"})", "/assets/sprites/s/file", "a readable PNG file"},
        // Scene data reads only inside the data folder.
        {R"({"file": "../CMakeLists.txt.png"})", "/assets/sprites/s/file", "without \"..\""},
        {R"({"file": "ui/../../secret.png"})", "/assets/sprites/s/file", "without \"..\""},
        {R"({"file": "/etc/passwd.png"})", "/assets/sprites/s/file", "a relative path"},
        {R"({"file": "level.json"})", "/assets/sprites/s/file", "ending in .png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Faults faults;
        EXPECT_FALSE(Parse(c.text, faults));
        // One mistake must give one fault, without follow-on reports; the assertion also guards
        // the faults[0] reads below.
        ASSERT_EQ(faults.Count(), 1u) << faults.Format();
        EXPECT_EQ(faults[0].path, c.path);
        EXPECT_NE(faults[0].expected.find(c.expectedPart), std::string::npos) << faults[0].expected;
    }
    Faults faults;
    EXPECT_FALSE(Parse(R"({"file": "ui/book.png"})", faults, ""));
    EXPECT_NE(faults.Format().find("no data folder"), std::string::npos);
}

}  // namespace
