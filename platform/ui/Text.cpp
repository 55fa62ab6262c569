/*
 * Turns a label's string into glyphs placed inside a pixel box and keeps the result on the
 * component. Text::Layout converts the rectangle and font size to screen pixels, compares them and
 * the settings with a stored key, and runs LayoutText again only on a difference. LayoutText
 * decodes the string, lets BreakLines split it, shrinks the size while it does not fit, then
 * places the lines from the top and keeps the glyphs wholly inside. InkScreenRect takes the bounds
 * of those glyphs back through the widget's frame to the screen.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/WidgetRect.h"

namespace platform {
namespace {

// Each shrink step when text does not fit; small enough that the result is close to the
// largest size that fits.
constexpr float kShrinkFactor = 0.9f;

// A range into the decoded string, not a copy. The width holds only for the size the line was
// broken at, so a new size needs new lines.
struct Line {
    std::size_t begin = 0;  // [begin, end) in the code points
    std::size_t end = 0;
    float width = 0.0f;
};

// Sums advances plus the kerning of pairs inside the range. The pair that joins the range to what
// stands before it is left to the caller; an empty range gives 0.
float RunWidth(const Font& font, const std::u32string& cps, std::size_t begin, std::size_t end, float size) {
    float w = 0.0f;
    for (std::size_t i = begin; i < end; ++i) {
        w += font.Advance(cps[i], size);
        if (i + 1 < end) w += font.Kerning(cps[i], cps[i + 1], size);
    }
    return w;
}

// Breaks the text into lines no wider than `maxWidth` where spaces allow (a word longer than
// the width stays whole on its own line); explicit line breaks always break.
std::vector<Line> BreakLines(const Font& font, const std::u32string& cps, float size, float maxWidth,
                             bool wrap) {
    std::vector<Line> lines;
    std::size_t paragraph = 0;
    // The test is <= so that an empty paragraph at the very end still gets its line: "a\n" has
    // length 2 and yields two lines, the second empty. The result therefore holds at least one
    // line.
    while (paragraph <= cps.size()) {
        std::size_t paragraphEnd = cps.find(U'\n', paragraph);
        if (paragraphEnd == std::u32string::npos) paragraphEnd = cps.size();
        Line line{paragraph, paragraph, 0.0f};
        std::size_t i = paragraph;
        while (i < paragraphEnd) {
            // The next word and the spaces before it.
            std::size_t wordStart = i;
            while (wordStart < paragraphEnd && cps[wordStart] == U' ') ++wordStart;
            std::size_t wordEnd = wordStart;
            while (wordEnd < paragraphEnd && cps[wordEnd] != U' ') ++wordEnd;
            // The line's width so far plus the new run, without measuring the line again.
            const float join = line.end > line.begin && line.end < wordEnd
                                   ? font.Kerning(cps[line.end - 1], cps[line.end], size)
                                   : 0.0f;
            const float widthWith = line.width + join + RunWidth(font, cps, line.end, wordEnd, size);
            // A line that is still empty takes its first word whatever the width. On a break the
            // spaces before the word are dropped: with 10 pixel characters, no kerning and a limit
            // of 45, "aa bb" measures 20 + 30 = 50, so it becomes "aa" and "bb", 20 each.
            if (wrap && line.end > line.begin && widthWith > maxWidth) {
                lines.push_back(line);
                line = Line{wordStart, wordEnd, RunWidth(font, cps, wordStart, wordEnd, size)};
            } else {
                line.end = wordEnd;
                line.width = widthWith;
            }
            i = wordEnd;
        }
        lines.push_back(line);
        if (paragraphEnd == cps.size()) break;
        paragraph = paragraphEnd + 1;
    }
    return lines;
}

}  // namespace

TextLayout LayoutText(const Font* font, const std::string& text, float pixelSize, Vec2 box, TextHorizontal h,
                      TextVertical v, bool wrap) {
    TextLayout layout;
    layout.boxSize = box;
    // Written as !(x > 0) so that NaN is turned away too. The caller gets an empty layout with
    // only boxSize set.
    if (!font || text.empty() || !(pixelSize > 0.0f) || !(box.x > 0.0f) || !(box.y > 0.0f)) return layout;
    const std::u32string cps = DecodeUtf8(text);

    float size = pixelSize;
    std::vector<Line> lines;
    // Line breaks depend on the size, so every step breaks the text again. The loop ends before a
    // step would pass below the minimum of 4: from 5 it may go to 4.5 and 4.05 and then stops. A
    // size asked for below the minimum is used as it is.
    for (;;) {
        lines = BreakLines(*font, cps, size, box.x, wrap);
        const float blockHeight =
            static_cast<float>(lines.size()) * (font->Ascent(size) - font->Descent(size)) +
            static_cast<float>(lines.size() - 1) * font->LineGap(size);
        float widest = 0.0f;
        for (const Line& l : lines) widest = std::max(widest, l.width);
        if ((widest <= box.x && blockHeight <= box.y) || size * kShrinkFactor < Text::kMinPixelSize) break;
        size *= kShrinkFactor;
    }
    layout.pixelSize = size;
    layout.lineCount = static_cast<int>(lines.size());

    const float ascent = font->Ascent(size);
    const float lineHeight = ascent - font->Descent(size) + font->LineGap(size);
    const float blockHeight = static_cast<float>(lines.size()) * lineHeight - font->LineGap(size);
    // Here y points up and top is the upper edge of the text block. For a box 100 high and a block
    // of 40, Middle gives 70 (block from 70 down to 30) and Bottom gives 40.
    float top = box.y;
    if (v == TextVertical::Middle) top = (box.y + blockHeight) * 0.5f;
    if (v == TextVertical::Bottom) top = blockHeight;
    const Rect bounds{Vec2(0.0f), box};
    bool anyInk = false;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        const float baseline = std::round(top - ascent - static_cast<float>(li) * lineHeight);
        float pen = 0.0f;
        if (h == TextHorizontal::Center) pen = (box.x - line.width) * 0.5f;
        if (h == TextHorizontal::Right) pen = box.x - line.width;
        // Inked boxes are whole pixels and may reach a little past the advances that measured
        // the line: a line set flush against a side is nudged back inside instead of losing
        // its outermost glyph.
        {
            // The inverted start values make a line without ink fail both tests below, so it is
            // not moved.
            float lo = box.x;
            float hi = 0.0f;
            float at = pen;
            for (std::size_t i = line.begin; i < line.end; ++i) {
                const Rect g = font->GlyphBox(cps[i], size, at);
                if (g.Size().x > 0.0f && g.Size().y > 0.0f) {
                    lo = std::min(lo, g.min.x);
                    hi = std::max(hi, g.max.x);
                }
                at += font->Advance(cps[i], size);
                if (i + 1 < line.end) at += font->Kerning(cps[i], cps[i + 1], size);
            }
            // With a box 100 wide, ink from 3 to 101 moves left by 1, and ink from -2 to 90 moves
            // right by 2. Ink wider than the box stays put and loses its outer glyphs below.
            if (hi > box.x && lo - (hi - box.x) >= 0.0f) {
                pen -= std::ceil(hi - box.x);
            } else if (lo < 0.0f && hi - lo <= box.x) {
                pen += std::ceil(-lo);
            }
        }
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const std::uint32_t cp = cps[i];
            Rect glyphBox = font->GlyphBox(cp, size, pen);
            glyphBox.min.y += baseline;
            glyphBox.max.y += baseline;
            const bool blank = glyphBox.Size().x <= 0.0f || glyphBox.Size().y <= 0.0f;
            if (!blank) {
                // A glyph that is partly outside is dropped whole. The pen still advances past it,
                // so the others keep their places.
                if (bounds.ContainsRect(glyphBox)) {
                    layout.glyphs.push_back({cp, pen, baseline, glyphBox});
                    layout.ink = anyInk ? Rect{glm::min(layout.ink.min, glyphBox.min),
                                               glm::max(layout.ink.max, glyphBox.max)}
                                        : glyphBox;
                    anyInk = true;
                } else {
                    layout.clipped = true;
                }
            }
            pen += font->Advance(cp, size);
            if (i + 1 < line.end) pen += font->Kerning(cp, cps[i + 1], size);
        }
    }
    return layout;
}

void Text::DeclareFields(FieldVisitor& v) {
    v("text", text);
    v("fontSize", fontSize);
    v("horizontalAlignment", horizontalAlignment);
    v("verticalAlignment", verticalAlignment);
    v("bold", bold);
    v("wrap", wrap);
    v("outlineColour", outlineColour);
    v("outlineWidth", outlineWidth, Range{0, 20});
    Visual::DeclareFields(v);
}

// Without a rectangle or frame, box and size stay 0 and the empty layout is cached like any other.
// The outline settings are not in the key because they affect how the bitmap is drawn, not where
// glyphs go. The returned reference shows new contents after a later call that finds a change.
const TextLayout& Text::Layout() const {
    Vec2 box(0.0f);
    float pixelSize = 0.0f;
    if (const WidgetRect* rect = GetComponent<WidgetRect>()) {
        if (auto frame = rect->Frame()) {
            const float ppu = frame->PixelsPerUnit();
            box = frame->local.Size() * ppu;
            pixelSize = fontSize * ppu;
        }
    }
    // Compared field by field, so an unchanged label costs no copy of its string.
    const bool same = _key.text == text && _key.pixelSize == pixelSize && _key.box == box &&
                      _key.h == horizontalAlignment && _key.v == verticalAlignment && _key.bold == bold &&
                      _key.wrap == wrap;
    if (!same) {
        _key = Key{text, pixelSize, box, horizontalAlignment, verticalAlignment, bold, wrap};
        _layout = LayoutText(Font::Get(bold ? FontStyle::Bold : FontStyle::Regular), text, pixelSize, box,
                             horizontalAlignment, verticalAlignment, wrap);
        // Drawing stores this number with the label's bitmap and redraws the bitmap when they
        // differ, so it must change along with _layout.
        ++_version;
    }
    return _layout;
}

Rect Text::InkScreenRect() const {
    const TextLayout& layout = Layout();
    const WidgetRect* rect = GetComponent<WidgetRect>();
    if (layout.glyphs.empty() || !rect) return {};
    auto frame = rect->Frame();
    if (!frame) return {};
    const float ppu = frame->PixelsPerUnit();
    // The frame may be turned, so all four corners are mapped and their axis-aligned bounds taken.
    // Ink is in pixels from the box's corner, hence the division by ppu; it is not zero here,
    // since glyphs exist only for a pixel size above zero.
    const Vec2 corners[] = {layout.ink.min,
                            {layout.ink.min.x, layout.ink.max.y},
                            layout.ink.max,
                            {layout.ink.max.x, layout.ink.min.y}};
    Rect out;
    for (int i = 0; i < 4; ++i) {
        const Vec2 s = frame->ToScreen(frame->local.min + corners[i] / ppu);
        out = i == 0 ? Rect{s, s} : Rect{glm::min(out.min, s), glm::max(out.max, s)};
    }
    return out;
}

}  // namespace platform
