#pragma once
// The root of a tree of screen widgets, on a portrait phone screen. Canvas units are screen
// pixels divided by ScaleFactor(), which follows the screen size against a reference
// resolution (measured against the canvas area); the canvas area is the screen's safe area (or the whole
// screen with fitSafeArea off), origin at its bottom left. The screen size and safe area come from the
// scene's UiSystem, made on first use.
//
// Canvases draw in order of sortOrder (then scene order), each over the ones before, and the
// widgets of one canvas in scene order: a later widget is on top of an earlier one.
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/ui/WidgetRect.h"

namespace platform {

enum class CanvasScaleMode {
    Fixed,  // scaleFactor screen pixels per canvas unit
    Blend,  // between the width ratio (blend 0) and the height ratio (blend 1), log-blended
    Fit,    // the smaller ratio: the whole reference area always fits on screen
    Fill,   // the larger ratio: the reference area always covers the screen
};

template <>
struct EnumNames<CanvasScaleMode> {
    static constexpr const char* values[] = {"Fixed", "Blend", "Fit", "Fill"};
};

class Canvas : public Component {
public:
    CanvasScaleMode scaleMode = CanvasScaleMode::Fit;
    Vec2 referenceResolution{540.0f, 960.0f};  // canvas units, > 0
    float blend = 0.5f;                        // Blend only, 0 ... 1
    float scaleFactor = 1.0f;                  // Fixed only, > 0
    bool fitSafeArea = true;
    int sortOrder = 0;

    void DeclareFields(FieldVisitor& v) override;
    // Makes the scene's UiSystem, which routes the pointer to the widgets and draws them.
    void OnCreate() override;

    // Screen pixels per canvas unit (> 0).
    float ScaleFactor() const;
    // The canvas area in screen pixels.
    Rect ScreenArea() const;
    // The canvas area's size in canvas units.
    Vec2 Size() const;
    // The root frame of this canvas's widgets.
    WidgetFrame RootFrame() const;
};

}  // namespace platform
