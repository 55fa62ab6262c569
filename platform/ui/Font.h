#pragma once
// A TrueType font for widget text, read once per process and shared read-only. Measures are
// in pixels at a given pixel size (the height from the lowest descender to the highest
// ascender), y up from the baseline.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/WidgetRect.h"

namespace platform {

enum class FontStyle { Regular, Bold };

class Font {
public:
    static constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // The font of the style, read on first use from its path; null when the file cannot be
    // read or is no font (said once on stderr). Texts then show nothing.
    static const Font* Get(FontStyle style);
    // Reads a font file; null with `error` set when it cannot.
    static std::unique_ptr<Font> Load(const std::string& path, std::string& error);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    float Ascent(float pixelSize) const;   // > 0
    float Descent(float pixelSize) const;  // < 0
    float LineGap(float pixelSize) const;
    float Advance(std::uint32_t codepoint, float pixelSize) const;
    float Kerning(std::uint32_t left, std::uint32_t right, float pixelSize) const;
    // The inked box of a glyph drawn with its pen at (penX, 0): pixels, y up. Empty for blanks.
    Rect GlyphBox(std::uint32_t codepoint, float pixelSize, float penX) const;
    // Adds the glyph's coverage to an 8-bit bitmap (row 0 at the top, `height` rows), pen at
    // (penX, baseline) with the baseline `baseline` pixels above the bitmap's bottom row.
    // Pixels outside the bitmap are skipped; overlapping glyphs keep the larger coverage.
    void Rasterise(std::uint32_t codepoint, float pixelSize, float penX, float baseline, std::uint8_t* bitmap,
                   int width, int height) const;

private:
    Font();
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

// Splits UTF-8 text into code points; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(const std::string& text);

}  // namespace platform
