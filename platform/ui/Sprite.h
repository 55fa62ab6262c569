#pragma once
// A sprite asset: an RGBA picture (straight alpha, row 0 at the top) drawn stretched over an
// Image's rectangle, or in nine slices when it has a border. Sprites come from the scene's
// "sprites" asset section: a simple shape drawn white (tinted by the Image's colour) when its
// pixels are first asked for, so a run that draws nothing never draws it, or a PNG file under
// the data folder, read at load. Sprites are shared read-only data, used on one thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Math.h"

namespace platform {

class Faults;

enum class SpriteShape { Rect, RoundedRect, Circle, Ring, Triangle, Arrow };

struct SpriteShapeParams {
    SpriteShape shape = SpriteShape::Rect;
    int width = 64;  // pixels, 1 ... kMaxSpritePixels
    int height = 64;
    float radius = -1.0f;     // rounded rect corner, pixels; < 0 = a quarter of the short side
    float thickness = -1.0f;  // ring, pixels; < 0 = a quarter of the short side
};

struct Sprite {
    static constexpr int kMaxSpritePixels = 2048;

    int width = 0;
    int height = 0;
    // Nine-slice border in pixels (left, bottom, right, top); drawn at that many canvas
    // units, unstretched, while the middle stretches. All zero = drawn stretched whole.
    Vec4 border{0.0f};

    bool HasBorder() const { return border != Vec4(0.0f); }
    // The pixels, width * height * 4 bytes; a shape's are drawn by the first call.
    const std::vector<std::uint8_t>& Pixels() const;
    // Replaces the pixels (width * height * 4 bytes); the sprite is no longer a shape.
    void SetPixels(std::vector<std::uint8_t> rgba);
    // Colour at pixel (x, y), row 0 at the top.
    Vec4 PixelAt(int x, int y) const;

private:
    friend std::shared_ptr<Sprite> MakeShapeSprite(const SpriteShapeParams& params);

    // A shape still to be drawn; its pixels are shared with every sprite of the same shape.
    std::shared_ptr<const SpriteShapeParams> _shape;
    mutable std::shared_ptr<const std::vector<std::uint8_t>> _pixels;
};

// A white shape, antialiased over one pixel, on a transparent ground; drawn once per process
// when the pixels of a sprite of that shape are first asked for.
std::shared_ptr<Sprite> MakeShapeSprite(const SpriteShapeParams& params);

// Parses one entry of the "sprites" section:
//   {"shape": "rect" | "roundedRect" | "circle" | "ring" | "triangle" | "arrow",
//    "size": [w, h], "radius": r, "thickness": t, "border": [l, b, r, t]}
//   {"file": "ui/book.png", "border": [l, b, r, t]}
// The triangle points up and the arrow right. A file is a relative path inside `dataFolder`
// (no "..", not absolute) ending in ".png"; it is read at load. Faults go to `faults` with
// paths below `jsonPath`; the result is null when there was any.
std::shared_ptr<Sprite> ParseSprite(const nlohmann::json& value, const std::string& jsonPath, Faults& faults,
                                    const std::string& dataFolder);

}  // namespace platform
