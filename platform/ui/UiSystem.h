#pragma once
// The scene's screen-widget service: the screen size and safe area the canvases lay out in,
// the pointer routing to widgets, and the drawing of the canvases over the 3D picture.
//
// Pointer routing runs in BeforeFrame, on the frame's polled Pointer state (so every hook of
// the frame sees the widgets' reaction). A press finds the topmost raycast-target visual
// under the pointer (Image or Text with raycastTarget, active and enabled, on an enabled
// canvas); from its object up to its canvas, the first object with an enabled PointerTaker of
// a kind gets the events of that kind for this press:
//   - OnPointerDown at the press, OnPointerUp at the release (wherever the pointer then is);
//   - OnPointerClick at the release, only if the release point leads to the same click object;
//   - OnDrag on every frame the pointer moved once it is farther than kDragThresholdPixels
//     from the press point, and OnEndDrag at the release after such a drag.
// At a release the order is Up, Click, EndDrag. A press with a target whose taker claims it
// (PointerTaker::ClaimsPress) is marked claimed on the Pointer, so raw pointer readers skip it. A target destroyed or deactivated meanwhile
// receives nothing. A press that hits no visual reaches no widget.
//
// The constructor makes the scene's Pointer and Renderer, which this service reads; its slot
// runs its BeforeFrame after the pointer poll and its Draw after the 3D renderer, whichever
// was made first. Headless (no GL context
// on the Renderer) nothing is drawn; layout and routing work the same.
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/ui/WidgetRect.h"

namespace platform {

class Canvas;
class Visual;

// Screen edges that the device keeps for itself (notch, rounded corners, home bar), pixels.
struct SafeAreaInsets {
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
};

class UiSystem : public SceneSystem {
public:
    static constexpr SystemSlot kSlot = SystemSlot::Widgets;
    // Screen pixels the pointer must travel from the press point before a drag starts.
    static constexpr float kDragThresholdPixels = 10.0f;

    explicit UiSystem(Scene& scene);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // The screen size is the Pointer's (the window keeps it current); 540 x 960 without one.
    Vec2 ScreenSize() const;
    void SetSafeAreaInsets(const SafeAreaInsets& insets) { _insets = insets; }
    const SafeAreaInsets& Insets() const { return _insets; }
    // The screen minus the insets (never inverted: insets larger than the screen leave an
    // empty area at the screen's middle).
    Rect SafeArea() const;

    // Visuals in drawing order (bottom first): active and enabled, on enabled canvases.
    // Refills `out`.
    void CollectVisuals(std::vector<Visual*>& out) const;
    // The topmost raycast-target visual under the screen point, or null.
    Visual* Raycast(Vec2 screen) const;

    void BeforeFrame(Scene& scene) override;
    void Draw(Scene& scene) override;
    void BeforeReload(Scene& scene) override;

    struct DrawStats {
        int quads = 0;
        int drawCalls = 0;
    };
    const DrawStats& LastDrawStats() const;

private:
    struct Press {
        bool active = false;
        bool dragging = false;
        Vec2 pressPosition{0.0f};
        Vec2 lastPosition{0.0f};
        Ref<SceneObject> downTarget;
        Ref<SceneObject> upTarget;
        Ref<SceneObject> clickTarget;
        Ref<SceneObject> dragTarget;
    };
    struct Drawing;

    void OnPress(Vec2 position);
    void OnMove(Vec2 position);
    void OnRelease(Vec2 position);
    void Deliver(const Ref<SceneObject>& target, unsigned kind, const PointerEventData& data);

    Scene& _scene;
    SafeAreaInsets _insets;
    Press _press;
    mutable std::vector<Visual*> _visuals;                 // reused by Raycast
    mutable std::vector<std::pair<int, Visual*>> _sorted;  // reused by CollectVisuals
    std::vector<Component*> _takers;                       // reused by Deliver
    std::unique_ptr<Drawing> _drawing;
};

// The SceneObject the first PointerTaker of `kind` sits on, walking up from `object` to its
// canvas; null when there is none.
SceneObject* FindPointerTarget(SceneObject& object, unsigned kind);

}  // namespace platform
