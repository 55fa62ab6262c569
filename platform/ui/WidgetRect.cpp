/*
 * Turns anchors, pivots and sizes into screen geometry and back. FrameOf recurses up to the canvas
 * and builds each widget's matrix and rectangle on the way down; the size, corner and hit queries
 * all start from its result. MoveToScreenPoint runs the same placement backwards through the
 * parent's frame. Nothing is cached, so each query walks the chain again.
 */
#include "platform/ui/WidgetRect.h"

#include <algorithm>
#include <cmath>

#include <glm/mat3x3.hpp>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"

namespace platform {
namespace {

// glm stores columns, so the offset goes in the third one and moves only points given with a third
// component of 1.
glm::mat3 Translation(Vec2 t) {
    glm::mat3 m(1.0f);
    m[2] = glm::vec3(t, 1.0f);
    return m;
}

// Scales first, then turns counterclockwise; the columns are the images of the axes. With 90
// degrees and scale (2, 1), the point (1, 0) lands on (0, 2).
glm::mat3 RotationScale(float degrees, Vec2 scale) {
    const float r = glm::radians(degrees);
    const float c = std::cos(r);
    const float s = std::sin(r);
    glm::mat3 m(1.0f);
    m[0] = glm::vec3(c * scale.x, s * scale.x, 0.0f);
    m[1] = glm::vec3(-s * scale.y, c * scale.y, 0.0f);
    return m;
}

}  // namespace

Vec2 WidgetFrame::ToScreen(Vec2 p) const { return Vec2(toScreen * glm::vec3(p, 1.0f)); }

// The first column holds no translation, and rotation does not change its length, so only the
// scale along x remains.
float WidgetFrame::PixelsPerUnit() const { return glm::length(Vec2(toScreen[0])); }

std::optional<WidgetFrame> FrameOf(const SceneObject& object) {
    // A canvas ends the recursion and takes precedence over a WidgetRect on the same object.
    if (const Canvas* canvas = object.GetComponent<Canvas>()) return canvas->RootFrame();
    const Transform* parent = object.GetTransform().Parent();
    const WidgetRect* rect = object.GetComponent<WidgetRect>();
    if (!parent) return std::nullopt;
    std::optional<WidgetFrame> frame = FrameOf(parent->Object());
    // An object without a WidgetRect hands on its parent's frame unchanged, so its own rotation
    // and scale have no effect.
    if (!frame || !rect) return frame;

    const Rect& p = frame->local;
    const Vec2 span = p.Size();
    const Vec2 anchorLow = p.min + rect->anchorMin * span;
    const Vec2 anchorHigh = p.min + rect->anchorMax * span;
    const Vec2 rectSize = (anchorHigh - anchorLow) + rect->size;
    // Along one axis, a parent from 0 to 200 with anchors 0.25 and 0.75, size -20, pivot 0.5 and
    // position 0 gives anchors at 50 and 150, an extent of 80 and the pivot at 100.
    const Vec2 pivotAt = anchorLow + (anchorHigh - anchorLow) * rect->pivot + rect->anchoredPosition;
    const Transform& t = object.GetTransform();
    frame->toScreen =
        frame->toScreen * Translation(pivotAt) * RotationScale(t.LocalEulerAngles().z, Vec2(t.LocalScale()));
    // `p` refers to this same rectangle, so everything read from the parent must be computed
    // before this write. In the example above the result runs from -40 to 40.
    frame->local.min = -rect->pivot * rectSize;
    frame->local.max = (Vec2(1.0f) - rect->pivot) * rectSize;
    return frame;
}

void WidgetRect::DeclareFields(FieldVisitor& v) {
    v("anchorMin", anchorMin);
    v("anchorMax", anchorMax);
    v("pivot", pivot);
    v("anchoredPosition", anchoredPosition);
    v("size", size);
}

std::optional<WidgetFrame> WidgetRect::Frame() const { return FrameOf(Object()); }

Vec2 WidgetRect::RectSize() const {
    auto frame = Frame();
    return frame ? frame->local.Size() : Vec2(0.0f);
}

std::optional<std::array<Vec2, 4>> WidgetRect::ScreenCorners() const {
    auto frame = Frame();
    if (!frame) return std::nullopt;
    const Rect& r = frame->local;
    return std::array<Vec2, 4>{frame->ToScreen(r.min), frame->ToScreen({r.min.x, r.max.y}),
                               frame->ToScreen(r.max), frame->ToScreen({r.max.x, r.min.y})};
}

Rect WidgetRect::ScreenRect() const {
    auto corners = ScreenCorners();
    if (!corners) return {};
    // Starts from a real corner, since a zero rectangle would pull the screen origin into the
    // bounds.
    Rect out{(*corners)[0], (*corners)[0]};
    for (const Vec2& c : *corners) {
        out.min = glm::min(out.min, c);
        out.max = glm::max(out.max, c);
    }
    return out;
}

bool WidgetRect::ScreenPointToLocalPoint(Vec2 screen, Vec2& local) const {
    auto frame = Frame();
    if (!frame) return false;
    const float det = glm::determinant(frame->toScreen);
    // A zero scale on the widget or above it makes the determinant 0, and the matrix then has no
    // inverse.
    if (!std::isfinite(det) || std::abs(det) < 1e-12f) return false;
    local = Vec2(glm::inverse(frame->toScreen) * glm::vec3(screen, 1.0f));
    return true;
}

// Tests in local space, so a rotated widget is hit by its true shape and not by its larger screen
// bounds.
bool WidgetRect::ContainsScreenPoint(Vec2 screen) const {
    Vec2 local;
    if (!ScreenPointToLocalPoint(screen, local)) return false;
    auto frame = Frame();
    return frame->local.Contains(local);
}

bool WidgetRect::MoveToScreenPoint(Vec2 screen) {
    const Transform* parent = GetTransform().Parent();
    // FrameOf ignores anchoredPosition on a canvas object, so setting it there would move nothing.
    if (!parent || GetComponent<Canvas>()) return false;
    auto frame = FrameOf(parent->Object());
    if (!frame) return false;
    const float det = glm::determinant(frame->toScreen);
    if (!std::isfinite(det) || std::abs(det) < 1e-12f) return false;
    const Vec2 inParent = Vec2(glm::inverse(frame->toScreen) * glm::vec3(screen, 1.0f));
    const Rect& p = frame->local;
    const Vec2 anchorLow = p.min + anchorMin * p.Size();
    const Vec2 anchorHigh = p.min + anchorMax * p.Size();
    // Solves the pivot formula of FrameOf for anchoredPosition, so the two must change together.
    // With the reference point at 100, a parent-space point of 130 gives 30.
    anchoredPosition = inParent - (anchorLow + (anchorHigh - anchorLow) * pivot);
    return true;
}

Canvas* WidgetRect::GetCanvas() const {
    for (const Transform* t = &GetTransform(); t; t = t->Parent())
        if (auto* canvas = t->Object().GetComponent<Canvas>()) return canvas;
    return nullptr;
}

}  // namespace platform
