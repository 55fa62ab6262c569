#pragma once
// Placement of a screen widget inside its parent's rectangle. The parent is the nearest
// ancestor with a WidgetRect or a Canvas (objects with neither are passed through); a widget
// with no Canvas above it is not on screen and has no geometry.
//
// Anchors are fractions of the parent's rectangle (0,0 = bottom left, 1,1 = top right).
// Along an axis where anchorMin == anchorMax the rectangle's extent is `size`; where they
// differ it is the span between the anchors plus `size` (so size 0 fills the span exactly and
// a negative size leaves a margin). `pivot` is a fraction of the widget's own rectangle, and
// `anchoredPosition` places the pivot relative to the anchors' reference point (the point
// between the anchors at the pivot's fraction). Units are canvas units (see Canvas).
//
// The object's Transform adds its local rotation about z and its local scale (x, y), both
// about the pivot; its local position is not used. Geometry is computed from the current
// values whenever asked, so it always follows the parents and the screen.
#include <array>
#include <optional>

#include <glm/mat3x3.hpp>

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"

namespace platform {

class Canvas;

// An axis-aligned rectangle, min inclusive, max exclusive.
struct Rect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};
    Vec2 Size() const { return max - min; }
    Vec2 Centre() const { return (min + max) * 0.5f; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y; }
    // True when the two share some area (touching edges do not count).
    bool Overlaps(const Rect& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
    bool ContainsRect(const Rect& o) const {
        return o.min.x >= min.x && o.min.y >= min.y && o.max.x <= max.x && o.max.y <= max.y;
    }
};

// Where a widget's local space lies on the screen: `toScreen` maps a local point (origin at
// the pivot, canvas units) to screen pixels; `local` is the widget's rectangle in that space.
struct WidgetFrame {
    glm::mat3 toScreen{1.0f};
    Rect local;
    const Canvas* canvas = nullptr;

    Vec2 ToScreen(Vec2 p) const;
    // Screen pixels per local unit along x (canvas scale times the widgets' scales).
    float PixelsPerUnit() const;
};

class WidgetRect : public Component, public AnimatedWidgetTarget {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f, 0.0f};
    Vec2 size{100.0f, 100.0f};

    void DeclareFields(FieldVisitor& v) override;

    // The frame of this widget, or nothing when no Canvas is above it.
    std::optional<WidgetFrame> Frame() const;
    // The rectangle's size in canvas units (0 without a canvas).
    Vec2 RectSize() const;
    // Corners on the screen: bottom left, top left, top right, bottom right.
    std::optional<std::array<Vec2, 4>> ScreenCorners() const;
    // The screen-pixel bounds of the corners (empty without a canvas).
    Rect ScreenRect() const;
    // The screen point as a point of the widget's local space (origin at the pivot). False,
    // leaving `local` alone, when the widget is not on a canvas or is scaled flat.
    bool ScreenPointToLocalPoint(Vec2 screen, Vec2& local) const;
    bool ContainsScreenPoint(Vec2 screen) const;
    // Sets anchoredPosition so that the pivot lies at the screen point (a stick under the
    // finger). False, changing nothing, when the parent's space cannot hold the point.
    bool MoveToScreenPoint(Vec2 screen);
    // The nearest Canvas above (or on) this widget's object, or null.
    Canvas* GetCanvas() const;

    void OnAnimatedAnchoredPosition(const Vec2& position) override { anchoredPosition = position; }
};

// The frame of any object on a canvas: a Canvas's own object gives the canvas area, a
// WidgetRect its rectangle, any other object its parent's frame.
std::optional<WidgetFrame> FrameOf(const SceneObject& object);

}  // namespace platform
