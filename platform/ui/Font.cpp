/*
 * Wraps stb_truetype to load font files, measure glyphs and draw their coverage, and decodes UTF-8
 * into the code points those calls take. Get hands out one shared font per style, built by Load.
 * Each measure takes the font's unscaled numbers and multiplies them by the scale for the
 * requested pixel size. GlyphBox and Rasterise split the pen into a whole pixel and a sub-pixel
 * shift in the same way, so a box measured at some penX matches the pixels drawn there.
 */
#include "platform/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <vector>

#include <stb_truetype.h>

namespace platform {

struct Font::Impl {
    std::vector<unsigned char> data;  // stb_truetype reads the file in place
    // Points into data once stbtt_InitFont has run, so data must not be resized or freed after
    // that.
    stbtt_fontinfo info{};
    // The three vertical metrics are in font units, and descent is normally negative.
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    // Maps ascent minus descent to pixelSize. With ascent 1900 and descent -500, a size of 24
    // gives 24 / 2400 = 0.01, so Ascent is 19 pixels and Descent is -5.
    float Scale(float pixelSize) const { return stbtt_ScaleForPixelHeight(&info, pixelSize); }
};

Font::Font() : _impl(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return nullptr;
    }
    std::unique_ptr<Font> font(new Font());
    Impl& impl = *font->_impl;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // A failed tellg (-1), an empty file and a short read all leave data empty, and so end in the
    // "not a TrueType font" error below.
    if (size > 0) {
        impl.data.resize(static_cast<std::size_t>(size));
        in.read(reinterpret_cast<char*>(impl.data.data()), size);
        if (!in) impl.data.clear();
    }
    const int offset = impl.data.empty() ? -1 : stbtt_GetFontOffsetForIndex(impl.data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl.info, impl.data.data(), offset)) {
        error = path + " is not a TrueType font";
        return nullptr;
    }
    stbtt_GetFontVMetrics(&impl.info, &impl.ascent, &impl.descent, &impl.lineGap);
    return font;
}

const Font* Font::Get(FontStyle style) {
    // Fonts are read-only once loaded, so one copy serves every scene of the process.
    static std::once_flag once[2];
    static std::unique_ptr<Font> fonts[2];
    const int i = style == FontStyle::Bold ? 1 : 0;
    // A failed load uses up the flag as well: later calls return null without trying the file
    // again.
    std::call_once(once[i], [i] {
        std::string error;
        fonts[i] = Load(i == 1 ? kBoldPath : kRegularPath, error);
        if (!fonts[i]) std::fprintf(stderr, "ui: no font for text (%s)\n", error.c_str());
    });
    return fonts[i].get();
}

float Font::Ascent(float pixelSize) const { return _impl->ascent * _impl->Scale(pixelSize); }
float Font::Descent(float pixelSize) const { return _impl->descent * _impl->Scale(pixelSize); }
float Font::LineGap(float pixelSize) const { return _impl->lineGap * _impl->Scale(pixelSize); }

float Font::Advance(std::uint32_t codepoint, float pixelSize) const {
    int advance = 0;
    int bearing = 0;
    stbtt_GetCodepointHMetrics(&_impl->info, static_cast<int>(codepoint), &advance, &bearing);
    return advance * _impl->Scale(pixelSize);
}

float Font::Kerning(std::uint32_t left, std::uint32_t right, float pixelSize) const {
    return stbtt_GetCodepointKernAdvance(&_impl->info, static_cast<int>(left), static_cast<int>(right)) *
           _impl->Scale(pixelSize);
}

// With penX 10.25, stb gets the shift 0.25 and the whole 10 is added back afterwards. A box of x 1
// to 8 and y -12 to 3 then becomes x 11 to 18 and y -3 to 12.
Rect Font::GlyphBox(std::uint32_t codepoint, float pixelSize, float penX) const {
    const float scale = _impl->Scale(pixelSize);
    const float whole = std::floor(penX);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBoxSubpixel(&_impl->info, static_cast<int>(codepoint), scale, scale, penX - whole,
                                        0.0f, &x0, &y0, &x1, &y1);
    if (x1 <= x0 || y1 <= y0) return Rect{Vec2(penX, 0.0f), Vec2(penX, 0.0f)};
    // stb_truetype's boxes are y down from the baseline.
    return Rect{Vec2(whole + static_cast<float>(x0), static_cast<float>(-y1)),
                Vec2(whole + static_cast<float>(x1), static_cast<float>(-y0))};
}

void Font::Rasterise(std::uint32_t codepoint, float pixelSize, float penX, float baseline,
                     std::uint8_t* bitmap, int width, int height) const {
    const float scale = _impl->Scale(pixelSize);
    const float wholeX = std::floor(penX);
    // Baselines sit on whole pixels (the layout rounds them); only x has a sub-pixel shift.
    const int baselineFromBottom = static_cast<int>(std::lround(baseline));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBoxSubpixel(&_impl->info, static_cast<int>(codepoint), scale, scale,
                                        penX - wholeX, 0.0f, &x0, &y0, &x1, &y1);
    const int gw = x1 - x0;
    const int gh = y1 - y0;
    if (gw <= 0 || gh <= 0) return;
    std::vector<unsigned char> glyph(static_cast<std::size_t>(gw) * gh);
    stbtt_MakeCodepointBitmapSubpixel(&_impl->info, glyph.data(), gw, gh, gw, scale, scale, penX - wholeX,
                                      0.0f, static_cast<int>(codepoint));
    // Bitmap row just below the baseline (row 0 at the top); stb's y0 counts from there.
    const int baselineRow = height - baselineFromBottom;
    // With height 40 and a baseline 10 above the bottom, baselineRow is 30, and a glyph with y0 =
    // -12 starts at row 18. Clipping is per pixel, so a glyph partly outside still draws the rest.
    for (int gy = 0; gy < gh; ++gy) {
        const int row = baselineRow + y0 + gy;
        if (row < 0 || row >= height) continue;
        for (int gx = 0; gx < gw; ++gx) {
            const int col = static_cast<int>(wholeX) + x0 + gx;
            if (col < 0 || col >= width) continue;
            std::uint8_t& out = bitmap[static_cast<std::size_t>(row) * width + col];
            out = std::max(out, glyph[static_cast<std::size_t>(gy) * gw + gx]);
        }
    }
}

// The lead byte gives the number of continuation bytes and the top bits; each continuation byte
// adds six more. E2 82 AC starts as 2, becomes 0x82, then 0x20AC.
std::u32string DecodeUtf8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    constexpr char32_t kReplacement = 0xFFFD;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        bool good = true;
        for (int k = 1; good && k <= extra; ++k) {
            if (i + k >= text.size()) {
                good = false;
                break;
            }
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80)
                good = false;
            else
                cp = (cp << 6) | (c & 0x3F);
        }
        // Only the lead byte is consumed on failure, so decoding picks up again at the very next
        // byte: C3 41 gives U+FFFD and then "A". Surrogates and values above 0x10FFFF are refused
        // in the same way.
        if (!good || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

}  // namespace platform
