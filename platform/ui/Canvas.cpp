#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Scene.h"
#include "platform/ui/UiSystem.h"

namespace platform {

void Canvas::DeclareFields(FieldVisitor& v) {
    v("scaleMode", scaleMode);
    v("referenceResolution", referenceResolution);
    v("blend", blend, Range{0.0, 1.0});
    v("scaleFactor", scaleFactor);
    v("fitSafeArea", fitSafeArea);
    v("sortOrder", sortOrder);
}

void Canvas::OnCreate() { GetScene().Service<UiSystem>(); }

float Canvas::ScaleFactor() const {
    // The ratios are taken against the canvas area, so that Fit keeps the whole reference
    // area inside the safe area.
    const Vec2 screen = ScreenArea().Size();
    float scale = 1.0f;
    // Unusable data (zero or negative sizes) falls back to one pixel per unit rather than
    // dividing by zero; the loader takes these fields as plain numbers.
    const bool referenceOk = referenceResolution.x > 0.0f && referenceResolution.y > 0.0f;
    const Vec2 ratio = referenceOk ? screen / referenceResolution : Vec2(1.0f);
    switch (scaleMode) {
        case CanvasScaleMode::Fixed: scale = scaleFactor; break;
        case CanvasScaleMode::Blend: {
            const float t = std::clamp(blend, 0.0f, 1.0f);
            scale = std::exp2(std::log2(ratio.x) * (1.0f - t) + std::log2(ratio.y) * t);
            break;
        }
        case CanvasScaleMode::Fit: scale = std::min(ratio.x, ratio.y); break;
        case CanvasScaleMode::Fill: scale = std::max(ratio.x, ratio.y); break;
    }
    return std::isfinite(scale) && scale > 0.0f ? scale : 1.0f;
}

Rect Canvas::ScreenArea() const {
    UiSystem& ui = GetScene().Service<UiSystem>();
    if (fitSafeArea) return ui.SafeArea();
    return Rect{Vec2(0.0f), ui.ScreenSize()};
}

Vec2 Canvas::Size() const { return ScreenArea().Size() / ScaleFactor(); }

WidgetFrame Canvas::RootFrame() const {
    const Rect area = ScreenArea();
    const float scale = ScaleFactor();
    WidgetFrame frame;
    frame.toScreen = glm::mat3(scale, 0.0f, 0.0f, 0.0f, scale, 0.0f, area.min.x, area.min.y, 1.0f);
    frame.local = Rect{Vec2(0.0f), area.Size() / scale};
    frame.canvas = this;
    return frame;
}

}  // namespace platform
