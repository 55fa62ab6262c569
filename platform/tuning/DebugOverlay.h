#pragma once
// A debug drawing service for level designers: F2 shows or hides world-space lines, floor
// circles and text labels drawn over the scene through its camera. What is drawn is asked of
// a collector every frame while the overlay is shown, so the game decides what it shows and
// the overlay knows nothing of it. It draws before the screenshot, so screenshots show it.
// Windowed runs only; the overlay must outlive the run it is attached to.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

struct ImGuiContext;

namespace platform {

class Scene;
class Window;
struct WindowedOptions;

// The shapes of one frame, in world units; colours are RGBA in [0, 1].
struct DebugShapes {
    struct Line {
        Vec3 from;
        Vec3 to;
        Vec4 colour;
    };
    struct Label {
        Vec3 at;
        std::string text;
        Vec4 colour;
    };
    std::vector<Line> lines;
    std::vector<Label> labels;

    void AddLine(const Vec3& from, const Vec3& to, const Vec4& colour);
    // A horizontal circle around `centre` as `segments` straight lines.
    void AddCircle(const Vec3& centre, float radius, const Vec4& colour, int segments = 32);
    void AddLabel(const Vec3& at, std::string text, const Vec4& colour);
    void Clear();
};

// Where a label of `extent` pixels is drawn for a point at `anchor` on a screen of `screen`
// pixels (origin top left): its top-left corner, centred above the point and moved inwards as
// far as needed to keep the label and its backing (`padding` pixels around it) on the screen.
// A label wider or taller than the screen starts at its left or top edge. A point off the
// screen gets no label (nullopt): pinned to the edge, such labels would pile up there.
std::optional<Vec2> LabelCorner(Vec2 anchor, Vec2 extent, Vec2 screen, Vec2 padding);

struct DebugOverlayOptions {
    // Fills the shapes of the frame; called only while the overlay is shown.
    std::function<void(Scene&, DebugShapes&)> collect;
    bool visible = false;  // shown from the first frame
};

class DebugOverlay {
public:
    explicit DebugOverlay(DebugOverlayOptions options);
    ~DebugOverlay();
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    // Chains the overlay into the windowed run's hooks: it draws right after the scene.
    void Attach(WindowedOptions& options);

    void Open(Window& window);                // GL context current
    void Close();
    void HandleEvent(const void* sdlEvent);   // an SDL_Event: F2 toggles
    void Draw(Scene& scene, Window& window);  // GL context current, after the scene drew

    bool Visible() const { return _visible; }
    void SetVisible(bool visible) { _visible = visible; }

private:
    DebugOverlayOptions _options;
    DebugShapes _shapes;
    ImGuiContext* _context = nullptr;  // its own, beside the tuning panel's
    bool _visible = false;
};

}  // namespace platform
