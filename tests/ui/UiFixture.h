#pragma once
// A scene with a screen of a chosen size and one canvas, and helpers that add widgets to it.
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Pointer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/WidgetRect.h"

namespace uitest {

using platform::Vec2;

struct UiScene {
    platform::Scene scene;
    platform::Canvas* canvas = nullptr;

    explicit UiScene(Vec2 screen = {540, 960}) {
        SetScreen(screen);
        canvas = &scene.CreateObject("Canvas").AddComponent<platform::Canvas>();
    }
    void SetScreen(Vec2 screen) {
        scene.Service<platform::Pointer>().SetScreenSize(static_cast<int>(screen.x),
                                                         static_cast<int>(screen.y));
    }
    platform::UiSystem& Ui() { return scene.Service<platform::UiSystem>(); }
    platform::Pointer& Pointer() { return scene.Service<platform::Pointer>(); }

    // A widget under `parent` (the canvas when null).
    platform::WidgetRect& Widget(const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position,
                                 Vec2 size, platform::SceneObject* parent = nullptr) {
        platform::SceneObject& o =
            scene.CreateObject(name, &(parent ? *parent : canvas->Object()).GetTransform());
        auto& rect = o.AddComponent<platform::WidgetRect>();
        rect.anchorMin = anchorMin;
        rect.anchorMax = anchorMax;
        rect.pivot = pivot;
        rect.anchoredPosition = position;
        rect.size = size;
        return rect;
    }
    // A centred widget of `size` at `position` from the parent's centre, with an image.
    platform::Image& ImageAt(const char* name, Vec2 position, Vec2 size,
                             platform::SceneObject* parent = nullptr) {
        auto& rect = Widget(name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size, parent);
        return rect.Object().AddComponent<platform::Image>();
    }
};

}  // namespace uitest
