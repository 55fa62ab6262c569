/*
 * Turns scene JSON into sprites, either shapes computed from distance functions or decoded PNG
 * files, and hands out their RGBA bytes with row 0 at the top. ParseSprite validates the JSON and
 * returns null after recording faults. A file sprite gets its pixels there and then, while
 * MakeShapeSprite stores just the parameters. Those are drawn at the first Pixels call, which goes
 * through DrawnShape's process-wide cache to DrawShape, so equal shapes share one immutable
 * buffer.
 */
#include "platform/ui/Sprite.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>
#include <stb_image.h>

#include "platform/data/Faults.h"

namespace platform {
namespace {

using json = nlohmann::json;

// Signed distance (pixels, negative inside) of a convex polygon given counter-clockwise; exact
// near the edges, which is all the one-pixel antialiasing needs.
float ConvexDistance(Vec2 p, std::initializer_list<Vec2> corners) {
    const Vec2* c = corners.begin();
    const std::size_t n = corners.size();
    // Starts below any real distance so that the first edge replaces it.
    float d = -1e30f;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = c[i];
        const Vec2 b = c[(i + 1) % n];
        const Vec2 edge = b - a;
        // Turning an edge clockwise points out of a counter-clockwise polygon: the bottom edge (1,
        // 0) gives (0, -1). Corners in clockwise order would swap inside and outside.
        const Vec2 outward = glm::normalize(Vec2(edge.y, -edge.x));
        // The largest edge distance wins, because a point is inside only when it lies behind every
        // edge.
        d = std::max(d, glm::dot(p - a, outward));
    }
    return d;
}

// Distance to a box centred on the origin: the box is shrunk by the radius, measured, then grown
// back. With half (10, 5) and radius 2, the point (10, 0) gives q = (2, -3) and distance 0, on the
// edge, while the corner (10, 5) gives q = (2, 2) and about 0.83, outside.
float RoundedBoxDistance(Vec2 p, Vec2 half, float radius) {
    const Vec2 q = glm::abs(p) - half + Vec2(radius);
    return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// Exact for a circle; for unequal halves the distance is scaled by the shorter one. With half (10,
// 5), the point (11, 0) yields 0.5 although it lies 1 pixel out, so the soft edge is wider at the
// long ends.
float EllipseDistance(Vec2 p, Vec2 half) { return (glm::length(p / half) - 1.0f) * std::min(half.x, half.y); }

// ShapeFromName casts an index in this list to SpriteShape, so the order must match the enum's
// values.
const char* const kShapeNames[] = {"rect", "roundedRect", "circle", "ring", "triangle", "arrow"};

// Leaves `out` untouched when the name is unknown.
bool ShapeFromName(const std::string& name, SpriteShape& out) {
    for (int i = 0; i < static_cast<int>(std::size(kShapeNames)); ++i)
        if (name == kShapeNames[i]) {
            out = static_cast<SpriteShape>(i);
            return true;
        }
    return false;
}

// A relative path that stays inside the folder it is joined to.
bool IsContainedRelativePath(const std::filesystem::path& path) {
    // The root checks matter beyond is_absolute: on Windows a path such as "C:x.png" is not
    // absolute yet has a root name.
    if (path.empty() || path.is_absolute() || path.has_root_name() || path.has_root_directory()) return false;
    // Compares whole path components, so a file name that merely contains two dots is accepted.
    for (const auto& part : path)
        if (part == "..") return false;
    return true;
}

}  // namespace

namespace {
// Draws the shape's pixels.
std::vector<std::uint8_t> DrawShape(const SpriteShapeParams& params);

// The shape's pixels, drawn once per process: every load of a level asks for the same few
// shapes. At most kMaxDrawn shapes are kept; sprites hold on to theirs.
std::shared_ptr<const std::vector<std::uint8_t>> DrawnShape(const SpriteShapeParams& params) {
    struct Drawn {
        SpriteShapeParams params;
        std::shared_ptr<const std::vector<std::uint8_t>> pixels;
    };
    // Lives as long as the process. The lookup is a linear scan, which the 64-entry limit keeps
    // short.
    static std::vector<Drawn> drawn;
    constexpr std::size_t kMaxDrawn = 64;
    for (const Drawn& d : drawn) {
        // Matches the parameters as given, before DrawShape resolves them: a negative radius and
        // the same radius written out are two entries.
        if (d.params.shape == params.shape && d.params.width == params.width &&
            d.params.height == params.height && d.params.radius == params.radius &&
            d.params.thickness == params.thickness)
            return d.pixels;
    }
    auto pixels = std::make_shared<const std::vector<std::uint8_t>>(DrawShape(params));
    // A full cache is emptied, not trimmed, so the 65th distinct shape is left as the only entry
    // and the others are redrawn when next asked for.
    if (drawn.size() >= kMaxDrawn) drawn.clear();
    drawn.push_back({params, pixels});
    return pixels;
}
}  // namespace

// Draws a shape sprite on first use and keeps the result. The reference can dangle once SetPixels
// replaces the buffer.
const std::vector<std::uint8_t>& Sprite::Pixels() const {
    if (!_pixels) {
        if (_shape) {
            _pixels = DrawnShape(*_shape);
        } else {
            // A sprite with neither shape nor pixels gets this shared empty buffer, so callers
            // must check the size before indexing.
            static const std::vector<std::uint8_t> kNone;
            return kNone;
        }
    }
    return *_pixels;
}

// Swaps in a new buffer instead of writing into the old one, which the cache and other sprites may
// share. Width and height are left for the caller to set.
void Sprite::SetPixels(std::vector<std::uint8_t> rgba) {
    _shape.reset();
    _pixels = std::make_shared<const std::vector<std::uint8_t>>(std::move(rgba));
}

Vec4 Sprite::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Vec4(0.0f);
    const std::vector<std::uint8_t>& rgba = Pixels();
    // Four bytes per pixel: in a sprite 4 wide, (1, 2) starts at (2 * 4 + 1) * 4 = 36.
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
    // Covers a buffer smaller than width and height promise, including the empty one.
    if (at + 4 > rgba.size()) return Vec4(0.0f);
    const std::uint8_t* p = &rgba[at];
    return Vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

std::shared_ptr<Sprite> MakeShapeSprite(const SpriteShapeParams& params) {
    auto sprite = std::make_shared<Sprite>();
    // The same clamp as in DrawShape, so the reported size agrees with the buffer drawn later.
    // Change both together.
    sprite->width = std::clamp(params.width, 1, Sprite::kMaxSpritePixels);
    sprite->height = std::clamp(params.height, 1, Sprite::kMaxSpritePixels);
    sprite->_shape = std::make_shared<const SpriteShapeParams>(params);
    return sprite;
}

namespace {
std::vector<std::uint8_t> DrawShape(const SpriteShapeParams& params) {
    const int w = std::clamp(params.width, 1, Sprite::kMaxSpritePixels);
    const int h = std::clamp(params.height, 1, Sprite::kMaxSpritePixels);
    // Starts as opaque white; the loop below writes alpha alone, so a colour multiplied onto the
    // sprite comes out unaltered.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4, 255);
    const Vec2 size(static_cast<float>(w), static_cast<float>(h));
    const Vec2 half = size * 0.5f;
    const float shortSide = std::min(size.x, size.y);
    // A negative radius selects a quarter of the short side, and half of it is the limit: a 64 x
    // 32 shape gets 8 by default and at most 16.
    const float radius = std::min(params.radius < 0.0f ? shortSide * 0.25f : params.radius, shortSide * 0.5f);
    const float thickness = params.thickness < 0.0f ? shortSide * 0.25f : params.thickness;

    std::function<float(Vec2)> distance;
    switch (params.shape) {
        case SpriteShape::Rect:
            distance = [&](Vec2 p) { return RoundedBoxDistance(p - half, half, 0.0f); };
            break;
        case SpriteShape::RoundedRect:
            distance = [&](Vec2 p) { return RoundedBoxDistance(p - half, half, radius); };
            break;
        case SpriteShape::Circle: distance = [&](Vec2 p) { return EllipseDistance(p - half, half); }; break;
        case SpriteShape::Ring:
            distance = [&](Vec2 p) {
                const float outer = EllipseDistance(p - half, half);
                // Keeps the band from the outer edge to `thickness` inside it. With thickness 8,
                // outer = -3 gives max(-3, -5) = -3, inside the ring; outer = -10 gives max(-10,
                // 2) = 2, in the hole.
                return std::max(outer, -(outer + thickness));
            };
            break;
        case SpriteShape::Triangle:
            distance = [&](Vec2 p) {
                return ConvexDistance(p, {Vec2(0.0f), Vec2(size.x, 0.0f), Vec2(half.x, size.y)});
            };
            break;
        case SpriteShape::Arrow:
            // A shaft along the middle third and a head over the right half, pointing right.
            distance = [&](Vec2 p) {
                const float shaft =
                    ConvexDistance(p, {Vec2(0.0f, size.y * 0.35f), Vec2(size.x * 0.5f, size.y * 0.35f),
                                       Vec2(size.x * 0.5f, size.y * 0.65f), Vec2(0.0f, size.y * 0.65f)});
                // The head starts at 45% of the width and the shaft ends at 50%, so they overlap
                // and the union taken by min shows no seam.
                const float head = ConvexDistance(
                    p, {Vec2(size.x * 0.45f, 0.0f), Vec2(size.x, half.y), Vec2(size.x * 0.45f, size.y)});
                return std::min(shaft, head);
            };
            break;
    }
    for (int row = 0; row < h; ++row) {
        for (int x = 0; x < w; ++x) {
            // Samples pixel centres and flips y, since the shapes are defined with y up: for h =
            // 4, row 0 samples y = 3.5 and row 3 samples y = 0.5.
            const Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(h - 1 - row) + 0.5f);
            // Alpha ramps over one pixel across the edge: distance -0.5 gives 1, 0 gives 0.5 and
            // 0.5 gives 0. The border pixels of a Rect sit at -0.5 and so stay fully opaque.
            const float coverage = std::clamp(0.5f - distance(p), 0.0f, 1.0f);
            rgba[(static_cast<std::size_t>(row) * w + x) * 4 + 3] =
                static_cast<std::uint8_t>(std::lround(coverage * 255.0f));
        }
    }
    return rgba;
}
}  // namespace

std::shared_ptr<Sprite> ParseSprite(const json& value, const std::string& jsonPath, Faults& faults,
                                    const std::string& dataFolder) {
    if (!value.is_object()) {
        AddFault(faults, jsonPath, "", value.dump(),
                 "a sprite object {\"shape\": ..., \"size\": [w, h]} or {\"file\": \"ui/name.png\"}");
        return nullptr;
    }
    // Cleared by `fault`; the loop carries on after a bad key so that one load reports them all.
    bool ok = true;
    auto fault = [&](const std::string& key, const json& item, const std::string& expected) {
        AddFault(faults, jsonPath + "/" + JsonPointerToken(key), key, item.dump(), expected);
        ok = false;
    };
    SpriteShapeParams params;
    bool hasShape = false;
    bool hasFile = false;
    std::string file;
    Vec4 border(0.0f);
    for (const auto& [key, item] : value.items()) {
        if (key == "shape") {
            // Set before the value is checked, so a bad shape name is not also reported as a
            // missing shape.
            hasShape = true;
            if (!item.is_string() || !ShapeFromName(item.get<std::string>(), params.shape)) {
                fault(key, item,
                      "one of \"rect\", \"roundedRect\", \"circle\", \"ring\", \"triangle\" or \"arrow\"");
                continue;
            }
        } else if (key == "file") {
            hasFile = true;
            if (!item.is_string() || item.get<std::string>().empty()) {
                fault(key, item, "a PNG file path relative to the data folder");
                continue;
            }
            file = item.get<std::string>();
        } else if (key == "size") {
            const bool good = item.is_array() && item.size() == 2 &&
                              std::all_of(item.begin(), item.end(), [](const json& n) {
                                  // Compared as doubles, so 64.0 passes and 64.5 does not, and the
                                  // range is settled before the conversion to int.
                                  return n.is_number() && n.get<double>() == std::floor(n.get<double>()) &&
                                         n.get<double>() >= 1 && n.get<double>() <= Sprite::kMaxSpritePixels;
                              });
            if (!good) {
                fault(key, item, "2 whole numbers in 1 ... " + std::to_string(Sprite::kMaxSpritePixels));
                continue;
            }
            params.width = item[0].get<int>();
            params.height = item[1].get<int>();
        } else if (key == "radius" || key == "thickness") {
            // A radius of 0 means square corners and is allowed; a ring of thickness 0 would have
            // no band.
            if (!item.is_number() || item.get<double>() < 0.0 ||
                (key == "thickness" && item.get<double>() == 0.0)) {
                fault(key, item, key == "radius" ? "a number >= 0 (pixels)" : "a number > 0 (pixels)");
                continue;
            }
            (key == "radius" ? params.radius : params.thickness) = item.get<float>();
        } else if (key == "border") {
            const bool good = item.is_array() && item.size() == 4 &&
                              std::all_of(item.begin(), item.end(), [](const json& n) {
                                  return n.is_number() && n.get<double>() >= 0.0;
                              });
            if (!good) {
                fault(key, item, "4 numbers >= 0: left, bottom, right, top (pixels)");
                continue;
            }
            // Left, bottom, right, top land in x, y, z, w, the order the fit check at the end
            // relies on.
            for (int i = 0; i < 4; ++i) border[i] = item[static_cast<std::size_t>(i)].get<float>();
        } else {
            fault(key, item, "a sprite key: shape, file, size, radius, thickness or border");
        }
    }
    // Equal flags mean both keys or neither.
    if (hasShape == hasFile) {
        AddFault(faults, jsonPath, "", value.dump(), "exactly one of \"shape\" or \"file\"");
        return nullptr;
    }
    // Stops before any file is opened if a key was faulty.
    if (!ok) return nullptr;

    std::shared_ptr<Sprite> sprite;
    if (hasShape) {
        sprite = MakeShapeSprite(params);
    } else {
        // Scene data names files only inside the data folder: no absolute paths, no "..".
        const std::filesystem::path relative(file);
        const json& item = value["file"];
        std::string extension = relative.extension().string();
        // Lower-cased so that ".PNG" is accepted too; the unsigned char parameter keeps
        // std::tolower defined for non-ASCII bytes.
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (!IsContainedRelativePath(relative) || extension != ".png") {
            fault("file", item, "a relative path inside the data folder, without \"..\", ending in .png");
            return nullptr;
        }
        if (dataFolder.empty()) {
            fault("file", item, "a PNG file, but this game reads no sprite files (no data folder is set)");
            return nullptr;
        }
        // Must follow the containment check: joining an absolute path would discard dataFolder
        // altogether.
        const std::string full = (std::filesystem::path(dataFolder) / relative).string();
        int w = 0;
        int h = 0;
        int channels = 0;
        // The final 4 forces RGBA output whatever the file holds; `channels` receives the file's
        // own count. The buffer belongs to this function and needs stbi_image_free on each path
        // out.
        stbi_uc* pixels = stbi_load(full.c_str(), &w, &h, &channels, 4);
        if (!pixels) {
            fault("file", item,
                  std::string("a readable PNG file at ") + full + " (" + stbi_failure_reason() + ")");
            return nullptr;
        }
        if (w > Sprite::kMaxSpritePixels || h > Sprite::kMaxSpritePixels) {
            stbi_image_free(pixels);
            fault("file", item,
                  "a PNG of at most " + std::to_string(Sprite::kMaxSpritePixels) + " pixels a side");
            return nullptr;
        }
        sprite = std::make_shared<Sprite>();
        sprite->width = w;
        sprite->height = h;
        sprite->SetPixels(std::vector<std::uint8_t>(pixels, pixels + static_cast<std::size_t>(w) * h * 4));
        stbi_image_free(pixels);
    }
    // Opposite borders may meet but not overlap: left 30 and right 40 on a 64-pixel width make 70
    // and are refused. An absent border is all zeros and cannot fail here, so value["border"]
    // exists whenever the fault is reported.
    if (border.x + border.z > static_cast<float>(sprite->width) ||
        border.y + border.w > static_cast<float>(sprite->height)) {
        fault("border", value["border"],
              "borders that fit the sprite's " + std::to_string(sprite->width) + " x " +
                  std::to_string(sprite->height) + " pixels");
        return nullptr;
    }
    sprite->border = border;
    return sprite;
}

}  // namespace platform
