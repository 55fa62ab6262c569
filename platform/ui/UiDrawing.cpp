// The GL side of UiSystem: the canvases' visuals drawn as textured quads over the frame, in
// drawing order, one draw call per run of quads sharing a texture.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include <SDL.h>
#include "platform/render/GlApi.h"

#include "platform/input/Pointer.h"
#include "platform/render/GlProgram.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Visual.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/WidgetGroup.h"

namespace platform {
namespace {

// Positions arrive in screen pixels, already transformed on the CPU by Quad, so the shader only
// scales them to clip space. On a screen 540 wide, x = 135 becomes 0.25 and then -0.5. Y grows
// upward in both spaces.
constexpr const char* kVertexShader = R"(layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColour;
void main() {
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
    vUv = aUv;
    vColour = aColour;
}
)";

// One program serves pictures and labels, because a text's coverage texture samples as white with
// the coverage in alpha. The result keeps straight alpha, which the blend function in Render
// expects.
constexpr const char* kFragmentShader = R"(in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() { fragColour = texture(uTexture, vUv) * vColour; }
)";

// Must match the attribute pointers in Initialise and the values Quad appends; Quad also divides
// by it to turn a float count into a vertex index.
constexpr int kFloatsPerVertex = 8;  // x y, u v, r g b a
// Textures of sprites and texts not drawn for this many frames are freed.
constexpr std::uint64_t kIdleFramesBeforeFree = 120;
// Text bitmaps larger than this a side are not drawn (a label that large is a data fault).
constexpr int kMaxTextBitmapPixels = 4096;

// The caller owns the returned texture, which is left bound. `pixels` holds one byte per pixel
// when alphaOnly is set and four otherwise.
GLuint MakeTexture(int width, int height, const std::uint8_t* pixels, bool alphaOnly) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Rows are tightly packed. With GL's default alignment of 4, a coverage row 5 pixels wide
    // would be read as 8 bytes, skewing the picture and reading past the buffer's end.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL's default minifying filter needs mipmaps; with none uploaded, the texture would be
    // incomplete and could not be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping stops linear filtering at one edge from blending in texels of the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (alphaOnly) {
#ifdef __EMSCRIPTEN__
        // WebGL has no texture swizzle: the coverage goes up as white pixels with it as alpha.
        std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * height * 4, 255);
        const auto* coverage = static_cast<const unsigned char*>(pixels);
        for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) rgba[i * 4 + 3] = coverage[i];
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
#else
        // Coverage only: white with the coverage as alpha, tinted by the vertex colour.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
        const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
#endif
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }
    return id;
}

}  // namespace

// Holds what outlives a frame: the GL objects and the texture cache. The visual, vertex, batch and
// bitmap vectors are refilled as needed and kept as members to reuse their memory.
struct UiSystem::Drawing {
    // A cache entry, keyed by the address of a Sprite or a Text. Since an address can be reused
    // after its object dies, the weak pointer tells whether the entry still belongs to the same
    // object. An id of 0 means nothing is uploaded yet.
    struct Texture {
        std::weak_ptr<void> spriteLife;  // sprites
        std::weak_ptr<char> textLife;    // texts
        GLuint id = 0;
        // The text's LayoutVersion when its bitmap was drawn; sprites leave it at 0.
        std::uint64_t version = 0;
        std::uint64_t lastUsed = 0;
        Vec2 size{0.0f};  // texts: the bitmap in pixels
    };
    // A run of consecutive vertices drawn with one texture; first and count are in vertices, not
    // floats.
    struct Batch {
        GLuint texture;
        GLint first;
        GLsizei count;
    };

    bool initialised = false;
    bool broken = false;
    void* context = nullptr;  // the GL context our objects live in
    GLuint program = 0;
    GLuint vao = 0;
    GLuint vbo = 0;
    GLsizeiptr vboCapacity = 0;
    GLint uScreen = -1;
    GLint uTexture = -1;
    GLuint white = 0;
    std::uint64_t frame = 0;
    std::unordered_map<const void*, Texture> textures;
    std::vector<Visual*> visuals;
    std::vector<float> vertices;
    std::vector<Batch> batches;
    std::vector<std::uint8_t> bitmap;
    DrawStats stats;

    bool Initialise();
    // The context went away with our objects in it: start again on the next one.
    void Forget() {
        initialised = false;
        broken = false;
        // The ids are dropped without glDeleteTextures: they belonged to the lost context, and in
        // the next one the same numbers may name other objects. The program, buffers and white
        // texture are replaced by the next Initialise.
        textures.clear();
        vboCapacity = 0;
    }
    GLuint SpriteTexture(const AssetRef<Sprite>& sprite);
    const Texture* TextTexture(const Text& text, const TextLayout& layout);
    void Quad(GLuint texture, const WidgetFrame& frame, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax,
              const Vec4& colour);
    void AddImage(const Image& image, const WidgetFrame& frame, const Vec4& colour);
    void AddText(const Text& text, const WidgetFrame& frame, const Vec4& colour);
    void Render(Vec2 screen);
    void FreeIdle();
};

// Needs a current GL context. A failed program build returns before any other object is created.
bool UiSystem::Drawing::Initialise() {
    program = BuildGlProgram(kVertexShader, kFragmentShader, "ui");
    if (!program) return false;
    uScreen = glGetUniformLocation(program, "uScreen");
    uTexture = glGetUniformLocation(program, "uTexture");
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // 32 bytes per vertex: position at byte 0, texture coordinates at 8, colour at 16.
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(0);
    // This call records the buffer bound to GL_ARRAY_BUFFER in the vertex array, so both must be
    // bound beforehand.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(4 * sizeof(float)));
    glBindVertexArray(0);
    // Multiplying by white leaves the vertex colour unchanged, so an image without a usable sprite
    // is drawn as a solid rectangle.
    const std::uint8_t whitePixel[] = {255, 255, 255, 255};
    white = MakeTexture(1, 1, whitePixel, false);
    return true;
}

GLuint UiSystem::Drawing::SpriteTexture(const AssetRef<Sprite>& sprite) {
    const Sprite* s = sprite.Get();
    if (!s || s->width <= 0 || s->height <= 0) return white;
    // Inserts an empty entry for a new address; its zero id leads to the upload below.
    Texture& t = textures[s];
    // An address reused by a new sprite must not inherit the old picture.
    if (t.id && t.spriteLife.lock() != sprite.Untyped()) {
        glDeleteTextures(1, &t.id);
        t = Texture{};
    }
    if (!t.id) {
        t.id = MakeTexture(s->width, s->height, s->Pixels().data(), false);
        t.spriteLife = sprite.Untyped();
    }
    t.lastUsed = frame;
    return t.id;
}

// Returns null when there is nothing to draw or the box is too large. The bitmap covers the whole
// layout box, not just the ink, so glyph positions are used unshifted. AddText calls Layout()
// first, so LayoutVersion() matches `layout` here.
const UiSystem::Drawing::Texture* UiSystem::Drawing::TextTexture(const Text& text, const TextLayout& layout) {
    // Rounding up keeps the last partial column and row: a box 200.3 pixels wide gets 201.
    const int w = static_cast<int>(std::ceil(layout.boxSize.x));
    const int h = static_cast<int>(std::ceil(layout.boxSize.y));
    if (layout.glyphs.empty() || w <= 0 || h <= 0 || w > kMaxTextBitmapPixels || h > kMaxTextBitmapPixels)
        return nullptr;
    Texture& t = textures[&text];
    // The expired test matters: two dead tokens would both lock to null and compare equal.
    const bool sameText = t.id && !t.textLife.expired() && t.textLife.lock() == text.LifeToken().lock();
    if (t.id && (!sameText || t.version != text.LayoutVersion())) {
        glDeleteTextures(1, &t.id);
        t = Texture{};
    }
    if (!t.id) {
        // The buffer is shared by all texts, so it is zeroed each time; otherwise glyphs of the
        // previous label would remain.
        bitmap.assign(static_cast<std::size_t>(w) * h, 0);
        const Font* font = Font::Get(text.bold ? FontStyle::Bold : FontStyle::Regular);
        if (font)
            for (const TextGlyph& g : layout.glyphs)
                font->Rasterise(g.codepoint, layout.pixelSize, g.penX, g.baseline, bitmap.data(), w, h);
        t.id = MakeTexture(w, h, bitmap.data(), true);
        t.textLife = text.LifeToken();
        t.version = text.LayoutVersion();
        t.size = Vec2(static_cast<float>(w), static_cast<float>(h));
    }
    t.lastUsed = frame;
    return &t;
}

// min and max are in the widget's local units. Each corner is transformed separately, so a turned
// widget stays correct. uvMin belongs to the min corner, the bottom left.
void UiSystem::Drawing::Quad(GLuint texture, const WidgetFrame& frame, Vec2 min, Vec2 max, Vec2 uvMin,
                             Vec2 uvMax, const Vec4& colour) {
    // Empty quads are dropped, such as the slices of a border side that is zero.
    if (max.x <= min.x || max.y <= min.y) return;
    const Vec2 corners[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
    const Vec2 uvs[4] = {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}};
    const int order[6] = {0, 1, 2, 0, 2, 3};
    // Only the last batch may be extended; joining an earlier one would change the drawing order.
    // Textures A, A, B, A give three batches. After two quads the vector holds 96 floats, so a new
    // batch starts at vertex 12.
    if (batches.empty() || batches.back().texture != texture)
        batches.push_back({texture, static_cast<GLint>(vertices.size() / kFloatsPerVertex), 0});
    for (int i : order) {
        const Vec2 p = frame.ToScreen(corners[i]);
        vertices.insert(vertices.end(),
                        {p.x, p.y, uvs[i].x, uvs[i].y, colour.r, colour.g, colour.b, colour.a});
    }
    batches.back().count += 6;
    ++stats.quads;
}

void UiSystem::Drawing::AddImage(const Image& image, const WidgetFrame& frame, const Vec4& colour) {
    const GLuint texture = SpriteTexture(image.sprite);
    const Rect& r = frame.local;
    const Sprite* s = image.sprite.Get();
    // Texture rows run from the top, so v = 1 is the rectangle's bottom edge.
    if (!s || !s->HasBorder()) {
        Quad(texture, frame, r.min, r.max, Vec2(0.0f, 1.0f), Vec2(1.0f, 0.0f), colour);
        return;
    }
    // Nine slices: the border keeps its size (shrunk evenly when the rectangle is smaller).
    Vec4 b = s->border;
    const Vec2 size = r.Size();
    // With left and right borders of 20 in a rectangle 30 wide, the factor is 30 / 40 = 0.75: each
    // side takes 15 and the empty middle column is dropped by Quad.
    const float fitX = b.x + b.z > size.x && b.x + b.z > 0.0f ? size.x / (b.x + b.z) : 1.0f;
    const float fitY = b.y + b.w > size.y && b.y + b.w > 0.0f ? size.y / (b.y + b.w) : 1.0f;
    const float xs[4] = {r.min.x, r.min.x + b.x * fitX, r.max.x - b.z * fitX, r.max.x};
    const float ys[4] = {r.min.y, r.min.y + b.y * fitY, r.max.y - b.w * fitY, r.max.y};
    const float w = static_cast<float>(s->width);
    const float h = static_cast<float>(s->height);
    // The same border read as sprite pixels: 16 on both sides of a 64-pixel sprite gives 0, 0.25,
    // 0.75, 1. The v values below run from 1 down to 0 because ys goes upward.
    const float us[4] = {0.0f, b.x / w, 1.0f - b.z / w, 1.0f};
    const float vs[4] = {1.0f, 1.0f - b.y / h, b.w / h, 0.0f};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            Quad(texture, frame, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]},
                 {us[i + 1], vs[j + 1]}, colour);
}

void UiSystem::Drawing::AddText(const Text& text, const WidgetFrame& frame, const Vec4& colour) {
    const TextLayout& layout = text.Layout();
    const Texture* t = TextTexture(text, layout);
    if (!t) return;
    const float ppu = frame.PixelsPerUnit();
    // Written as a negation so that NaN is rejected too, before the divisions below.
    if (!(ppu > 0.0f)) return;
    Vec2 min = frame.local.min;
    // The bitmap was drawn for whole pixels: an unturned label is put on them, not between.
    if (frame.toScreen[0][1] == 0.0f && frame.toScreen[1][0] == 0.0f) {
        const Vec2 at = frame.ToScreen(min);
        // The correction is in pixels, so it is divided by each axis's scale: at x = 10.3 with
        // scale 2, min moves by -0.15 units.
        min += (glm::round(at) - at) / Vec2(frame.toScreen[0][0], frame.toScreen[1][1]);
    }
    // Sized from the bitmap rather than the rectangle, so one texel covers one screen pixel and
    // the text is not resampled.
    const Vec2 max = min + t->size / ppu;
    if (text.outlineWidth > 0.0f && text.outlineColour.a > 0.0f) {
        // The glyph bitmap again in the rim colour, shifted to the eight sides, under the text.
        const float w = std::max(text.outlineWidth, 1.0f / ppu);
        // colour.a already includes the group's alpha, so the rim fades with the text: 0.75 at
        // half alpha gives 0.375.
        const Vec4 rim(Vec3(text.outlineColour), text.outlineColour.a * colour.a);
        // The diagonals use 0.7, about 1 / sqrt(2), so all eight copies lie roughly the same
        // distance from the text.
        const Vec2 shifts[8] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-0.7f, -0.7f}, {0.7f, -0.7f}, {-0.7f, 0.7f}, {0.7f, 0.7f}};
        for (const Vec2& shift : shifts)
            Quad(t->id, frame, min + shift * w, max + shift * w, Vec2(0.0f, 1.0f), Vec2(1.0f, 0.0f), rim);
    }
    Quad(t->id, frame, min, max, Vec2(0.0f, 1.0f), Vec2(1.0f, 0.0f), colour);
}

void UiSystem::Drawing::Render(Vec2 screen) {
    if (vertices.empty()) return;
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const auto bytes = static_cast<GLsizeiptr>(vertices.size() * sizeof(float));
    // Grows to one and a half times the need, so 4000 bytes reserve 6000 and slightly larger
    // frames keep the same size.
    if (bytes > vboCapacity) vboCapacity = bytes + bytes / 2;
    // Fresh storage every frame so the driver need not wait for the last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, vboCapacity, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());
    glUseProgram(program);
    glUniform2f(uScreen, screen.x, screen.y);
    glUniform1i(uTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    // Without the depth test, the order of the batches alone decides what is on top, and the 3D
    // picture's depths cannot hide a widget.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha uses GL_ONE so the source alpha is not multiplied by itself: 0.5 over an opaque pixel
    // gives 0.5 + 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const Batch& b : batches) {
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
        ++stats.drawCalls;
    }
    glDisable(GL_BLEND);
    // The depth mask also governs glClear; left off, a later depth clear would have no effect.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

// Entries used this frame have an age of 0 and stay. Those of destroyed sprites and texts are no
// longer stamped, so they age out here too.
void UiSystem::Drawing::FreeIdle() {
    for (auto it = textures.begin(); it != textures.end();) {
        if (frame - it->second.lastUsed >= kIdleFramesBeforeFree) {
            glDeleteTextures(1, &it->second.id);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

UiSystem::UiSystem(Scene& scene) : _scene(scene), _drawing(std::make_unique<Drawing>()) {
    scene.Service<Pointer>();
    scene.Service<Renderer>();
}

UiSystem::~UiSystem() = default;  // GL objects go with their context

// A Draw that returns early, for example without a context, leaves the previous figures in place.
const UiSystem::DrawStats& UiSystem::LastDrawStats() const { return _drawing->stats; }

void UiSystem::Draw(Scene& scene) {
    Drawing& d = *_drawing;
    const Renderer* renderer = scene.FindService<Renderer>();
    if (!renderer || !renderer->HasContext()) {
        if (d.initialised) d.Forget();
        return;
    }
    // A renderer detached from one window and attached to another between two draws leaves
    // our objects behind in the old context.
    void* context = SDL_GL_GetCurrentContext();
    if (d.initialised && context != d.context) d.Forget();
    if (d.broken) return;
    if (!d.initialised) {
        // Set before the attempt, so that a failed one is also forgotten when the context changes.
        // Until then `broken` stops the build from being retried each frame.
        d.initialised = true;
        d.context = context;
        if (!d.Initialise()) {
            d.broken = true;
            return;
        }
    }
    ++d.frame;
    d.stats = DrawStats{};
    d.vertices.clear();
    d.batches.clear();
    CollectVisuals(d.visuals);
    for (const Visual* g : d.visuals) {
        const WidgetRect* rect = g->GetWidgetRect();
        if (!rect) continue;
        Vec4 colour = g->colour;
        colour.a *= GroupAlpha(*g);
        // Skipped before any texture is looked up, so a label faded out for long enough loses its
        // texture and gets it back when it reappears.
        if (colour.a <= 0.0f) continue;
        auto frame = rect->Frame();
        if (!frame) continue;
        if (const auto* image = dynamic_cast<const Image*>(g))
            d.AddImage(*image, *frame, colour);
        else if (const auto* text = dynamic_cast<const Text*>(g))
            d.AddText(*text, *frame, colour);
    }
    // Render returns at once when no quads were added, but FreeIdle still runs, so textures also
    // age on empty frames.
    d.Render(ScreenSize());
    d.FreeIdle();
}

}  // namespace platform
