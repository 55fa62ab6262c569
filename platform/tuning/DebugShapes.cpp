// The shapes the debug overlay draws, collected by the game for each frame it shows.
#include <cmath>

#include "platform/tuning/DebugOverlay.h"

namespace platform {

void DebugShapes::AddLine(const Vec3& from, const Vec3& to, const Vec4& colour) {
    lines.push_back({from, to, colour});
}

void DebugShapes::AddCircle(const Vec3& centre, float radius, const Vec4& colour, int segments) {
    // Fewer than three lines enclose no area, so nothing is added.
    if (segments < 3 || radius <= 0.0f) return;
    Vec3 previous = centre + Vec3(0.0f, 0.0f, radius);
    for (int i = 1; i <= segments; ++i) {
        // `a` runs from +z through one full turn: four segments at radius 2 visit (0, 0, 2), (2,
        // 0, 0), (0, 0, -2), (-2, 0, 0) and the start again, up to rounding.
        float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
        Vec3 next = centre + Vec3(radius * std::sin(a), 0.0f, radius * std::cos(a));
        AddLine(previous, next, colour);
        previous = next;
    }
}

void DebugShapes::AddLabel(const Vec3& at, std::string text, const Vec4& colour) {
    labels.push_back({at, std::move(text), colour});
}

void DebugShapes::Clear() {
    // clear() keeps the vectors' capacity, so the next frame's shapes can reuse the memory.
    lines.clear();
    labels.clear();
}

}  // namespace platform
