/*
 * Decides which visuals show and in what order, and turns the pointer's state into calls on
 * components. CollectVisuals lists visuals from back to front; Raycast walks that list backwards,
 * so the topmost target is hit. BeforeFrame runs OnPress, OnMove and OnRelease in that order, and
 * they share _press, whose targets are chosen at the press and kept until the release.
 * FindPointerTarget climbs from the hit object to one that takes the event, and Deliver checks
 * that it is still there and active before calling it.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Pointer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Visual.h"
#include "platform/ui/PointerTaker.h"
#include "platform/ui/WidgetRect.h"

namespace platform {
namespace {

// The enabled canvas an object draws on (the nearest Canvas above it), or null.
const Canvas* CanvasOf(const SceneObject& object) {
    // Starts at the object itself. The nearest canvas decides alone: if it is disabled the result
    // is null, even under an enabled outer one.
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
        if (const Canvas* canvas = t->Object().GetComponent<Canvas>())
            return canvas->Enabled() ? canvas : nullptr;
    return nullptr;
}

// The kind is a bit mask and one shared bit is enough, so PointerDrag | PointerEndDrag matches a
// taker of either.
bool Takes(const Component& c, unsigned kind) {
    const auto* taker = dynamic_cast<const PointerTaker*>(&c);
    return taker && c.IsActiveAndEnabled() && (taker->TakenPointerEvents() & kind) != 0;
}

// Whether a taker of `kind` on the object keeps the press to itself.
bool Claims(const SceneObject* object, unsigned kind) {
    if (!object) return false;
    for (const auto& c : object->Components()) {
        if (!Takes(*c, kind)) continue;
        if (dynamic_cast<const PointerTaker*>(c.get())->ClaimsPress()) return true;
    }
    return false;
}

}  // namespace

// The constructor, destructor and Draw are in UiDrawing.cpp, with the GL code.

Vec2 UiSystem::ScreenSize() const {
    // At least 1 a side, because the vertex shader divides by this size.
    if (const Pointer* pointer = _scene.FindService<Pointer>())
        return Vec2(static_cast<float>(std::max(1, pointer->ScreenWidth())),
                    static_cast<float>(std::max(1, pointer->ScreenHeight())));
    return Vec2(540.0f, 960.0f);
}

Rect UiSystem::SafeArea() const {
    const Vec2 screen = ScreenSize();
    Rect area{Vec2(std::max(0.0f, _insets.left), std::max(0.0f, _insets.bottom)),
              screen - Vec2(std::max(0.0f, _insets.right), std::max(0.0f, _insets.top))};
    for (int axis = 0; axis < 2; ++axis) {
        // Insets that cross collapse to a line in the middle of the screen: on a width of 540,
        // left and right insets of 300 give 300 and 240, so both become 270.
        if (area.min[axis] > area.max[axis]) area.min[axis] = area.max[axis] = screen[axis] * 0.5f;
    }
    return area;
}

void UiSystem::CollectVisuals(std::vector<Visual*>& out) const {
    out.clear();
    std::vector<std::pair<int, Visual*>>& sorted = _sorted;
    sorted.clear();
    _scene.ForEachObject([&](SceneObject& object) {
        if (!object.ActiveInHierarchy()) return;
        const Canvas* canvas = nullptr;
        // A flag of its own, because null is a valid answer from CanvasOf and should not cause a
        // second search for the next visual.
        bool canvasLooked = false;
        for (const auto& c : object.Components()) {
            auto* visual = dynamic_cast<Visual*>(c.get());
            if (!visual || !visual->Enabled()) continue;
            if (!canvasLooked) {
                canvas = CanvasOf(object);
                canvasLooked = true;
            }
            if (canvas) sorted.emplace_back(canvas->sortOrder, visual);
        }
    });
    // The sort must be stable: visuals of equal sortOrder keep the order the scene was walked in,
    // which decides what covers what.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    out.reserve(sorted.size());
    for (const auto& [order, visual] : sorted) out.push_back(visual);
}

// Collects afresh, so it sees changes made by handlers earlier in the same frame. Visuals that are
// not targets let the point through to those behind. Alpha plays no part: a fully transparent
// visual is not drawn but can still be hit.
Visual* UiSystem::Raycast(Vec2 screen) const {
    CollectVisuals(_visuals);
    for (auto it = _visuals.rbegin(); it != _visuals.rend(); ++it) {
        Visual* g = *it;
        if (!g->raycastTarget) continue;
        const WidgetRect* rect = g->GetWidgetRect();
        if (rect && rect->ContainsScreenPoint(screen)) return g;
    }
    return nullptr;
}

// Returns the nearest object, from the given one upwards, with an active taker of the kind. The
// canvas object itself is still asked before the climb ends.
SceneObject* FindPointerTarget(SceneObject& object, unsigned kind) {
    for (Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        SceneObject& o = t->Object();
        for (const auto& c : o.Components())
            if (Takes(*c, kind)) return &o;
        if (o.GetComponent<Canvas>()) break;  // events do not leave their canvas
    }
    return nullptr;
}

void UiSystem::Deliver(const Ref<SceneObject>& target, unsigned kind, const PointerEventData& data) {
    SceneObject* object = target.Get();
    if (!object || !object->ActiveInHierarchy()) return;
    // A snapshot: handlers may add or remove components of their object.
    _takers.clear();
    for (const auto& c : object->Components())
        if (Takes(*c, kind)) _takers.push_back(c.get());
    // A local copy, because a handler may lead to another Deliver, which refills _takers.
    const std::vector<Component*> takers = _takers;
    for (Component* c : takers) {
        // Checked before every call, since an earlier handler may have destroyed the object or
        // disabled this component.
        if (!target || !Takes(*c, kind)) continue;
        switch (kind) {
            case PointerDown: c->OnPointerDown(data); break;
            case PointerUp: c->OnPointerUp(data); break;
            case PointerClick: c->OnPointerClick(data); break;
            case PointerDrag: c->OnDrag(data); break;
            case PointerEndDrag: c->OnEndDrag(data); break;
            default: break;
        }
    }
}

void UiSystem::OnPress(Vec2 position) {
    _press = Press{};
    _press.active = true;
    _press.pressPosition = position;
    _press.lastPosition = position;
    Visual* hit = Raycast(position);
    // The press stays active without targets, so its moves and release reach nobody.
    if (!hit) return;
    SceneObject& from = hit->Object();
    // Each kind is searched on its own, so one press can serve several objects: a button may get
    // the click while a list around it gets the drag.
    _press.downTarget = FindPointerTarget(from, PointerDown);
    _press.upTarget = FindPointerTarget(from, PointerUp);
    _press.clickTarget = FindPointerTarget(from, PointerClick);
    _press.dragTarget = FindPointerTarget(from, PointerDrag | PointerEndDrag);
    if (Claims(_press.downTarget.Get(), PointerDown) || Claims(_press.upTarget.Get(), PointerUp) ||
        Claims(_press.clickTarget.Get(), PointerClick) ||
        Claims(_press.dragTarget.Get(), PointerDrag | PointerEndDrag)) {
        if (Pointer* pointer = _scene.FindService<Pointer>()) pointer->Claim();
    }
    PointerEventData data;
    data.position = position;
    data.pressPosition = position;
    Deliver(_press.downTarget, PointerDown, data);
}

void UiSystem::OnMove(Vec2 position) {
    if (!_press.active || position == _press.lastPosition) return;
    PointerEventData data;
    data.position = position;
    data.pressPosition = _press.pressPosition;
    data.delta = position - _press.lastPosition;
    // Updated before the threshold test, so the first drag call carries only the latest step: with
    // a threshold of 10, moving from 0 to 4 to 12 reports a delta of 8.
    _press.lastPosition = position;
    if (!_press.dragTarget) return;
    if (!_press.dragging) {
        // Exactly the threshold is not enough. Once passed, the drag goes on even if the pointer
        // comes back.
        if (glm::length(position - _press.pressPosition) <= kDragThresholdPixels) return;
        _press.dragging = true;
    }
    Deliver(_press.dragTarget, PointerDrag, data);
}

void UiSystem::OnRelease(Vec2 position) {
    if (!_press.active) return;
    PointerEventData data;
    data.position = position;
    data.pressPosition = _press.pressPosition;
    Press press = _press;
    // Cleared before any handler runs, so a handler finds no press in progress; the rest works on
    // the copy.
    _press = Press{};
    Deliver(press.upTarget, PointerUp, data);
    if (press.clickTarget) {
        Visual* hit = Raycast(position);
        // A click needs the release to lead to the same target as the press, but not to the same
        // visual: pressing a button's label and releasing on its background counts.
        if (hit && FindPointerTarget(hit->Object(), PointerClick) == press.clickTarget.Get())
            Deliver(press.clickTarget, PointerClick, data);
    }
    if (press.dragging) Deliver(press.dragTarget, PointerEndDrag, data);
}

void UiSystem::BeforeFrame(Scene& scene) {
    const Pointer* pointer = scene.FindService<Pointer>();
    if (!pointer) return;
    const Vec2 position = pointer->Position();
    if (pointer->WentDown()) OnPress(position);
    // Moves are handled in the release frame too, so the last motion arrives before the drag ends.
    // A press and release within one frame run all three steps and can still click.
    if (pointer->Held() || pointer->WentUp()) OnMove(position);
    if (pointer->WentUp()) OnRelease(position);
}

void UiSystem::BeforeReload(Scene&) {
    // The widgets of a press are gone with the old level; its release reaches nothing.
    _press = Press{};
}

}  // namespace platform
