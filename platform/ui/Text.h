#pragma once
// A text label: the string in the font at fontSize canvas units, aligned inside its rectangle
// and wrapped at spaces. Text never leaves its rectangle: when it does not fit, the size
// shrinks step by step (to kMinPixelSize) and glyphs still outside are left out, so two
// labels whose rectangles do not overlap never draw over each other. Not a raycast target
// unless set so.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/ui/Font.h"
#include "platform/ui/Visual.h"

namespace platform {

enum class TextHorizontal { Left, Center, Right };
enum class TextVertical { Top, Middle, Bottom };

template <>
struct EnumNames<TextHorizontal> {
    static constexpr const char* values[] = {"Left", "Center", "Right"};
};
template <>
struct EnumNames<TextVertical> {
    static constexpr const char* values[] = {"Top", "Middle", "Bottom"};
};

// One glyph placed in the layout box: pixels, origin at the box's bottom left, y up.
struct TextGlyph {
    std::uint32_t codepoint = 0;
    float penX = 0.0f;
    float baseline = 0.0f;
    Rect box;  // inked area
};

struct TextLayout {
    float pixelSize = 0.0f;  // the size used (smaller than asked when shrunk to fit)
    Vec2 boxSize{0.0f};      // the rectangle in screen pixels
    int lineCount = 0;
    bool clipped = false;    // some glyphs were left out
    std::vector<TextGlyph> glyphs;
    Rect ink;                // union of the glyph boxes (empty when there are none)
};

class Text : public Visual {
public:
    static constexpr float kMinPixelSize = 4.0f;

    std::string text;
    float fontSize = 32.0f;  // canvas units, > 0
    TextHorizontal horizontalAlignment = TextHorizontal::Center;
    TextVertical verticalAlignment = TextVertical::Middle;
    bool bold = false;
    bool wrap = true;
    // A rim of outlineColour (its alpha times the text's) drawn around the glyphs, so the
    // text reads on any background; none while outlineWidth is 0. Canvas units.
    Vec4 outlineColour{0.0f, 0.0f, 0.0f, 0.75f};
    float outlineWidth = 0.0f;

    Text() { raycastTarget = false; }
    void DeclareFields(FieldVisitor& v) override;

    // The layout for the rectangle as it is on screen now; recomputed only when the string,
    // the settings or the rectangle's pixel size changed.
    const TextLayout& Layout() const;
    // Bumped whenever Layout() is recomputed with a different result.
    std::uint64_t LayoutVersion() const { return _version; }
    // Screen bounds of the drawn glyphs (empty without glyphs or without a canvas).
    Rect InkScreenRect() const;

private:
    struct Key {
        std::string text;
        float pixelSize = -1.0f;
        Vec2 box{-1.0f};
        TextHorizontal h = TextHorizontal::Center;
        TextVertical v = TextVertical::Middle;
        bool bold = false;
        bool wrap = true;
    };
    mutable Key _key;
    mutable TextLayout _layout;
    mutable std::uint64_t _version = 0;
};

// Lays `text` out in a box of `box` pixels (see Text); exposed for measuring.
TextLayout LayoutText(const Font* font, const std::string& text, float pixelSize, Vec2 box, TextHorizontal h,
                      TextVertical v, bool wrap);

}  // namespace platform
