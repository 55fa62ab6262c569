/*
 * OnFrame keeps one MovePointer pass going; the pass advances _step with time, places the object
 * through GetPoint, then resets _step and the handle so OnFrame can start the next.
 */
#include "effects/BezierPath.h"

#include <algorithm>

#include "platform/core/Clock.h"
#include "platform/core/Transform.h"

namespace game {

void BezierPath::DeclareFields(platform::FieldVisitor& v) {
    v("_points", _points);
    v("_pointerSpeed", _pointerSpeed, platform::Range{0.01, 1});
}

void BezierPath::OnFrame() {
    if (_points.empty()) return;
    // A pass ended by a deactivation left its handle behind: it counts as no pass.
    if (!_movePointer || !_movePointer.IsRunning()) _movePointer = StartRoutine(MovePointer());
}

platform::Routine BezierPath::MovePointer() {
    // _step outlives the routine, so a pass cut short resumes where it stopped.
    while (_step < 1.0f) {
        const float t = std::clamp(_step, 0.0f, 1.0f);
        // Smoothstep easing: t = 0.25 becomes about 0.156, while 0.5 stays 0.5.
        GetTransform().SetPosition(GetPoint(_points, t * t * (3.0f - 2.0f * t)));
        _step += _pointerSpeed * Time().DeltaTime();
        co_await platform::NextFrame{};
    }
    co_await platform::WaitSeconds{kRestSeconds};
    _step = 0.0f;
    _movePointer = {};
}

platform::Vec3 BezierPath::GetPoint(const platform::RefList<platform::Transform>& points, float step) {
    std::vector<platform::Vec3> p;
    for (const platform::Ref<platform::Transform>& point : points) {
        if (point) p.push_back(point->Position());
    }
    if (p.empty()) return platform::Vec3(0.0f);
    const float s = std::clamp(step, 0.0f, 1.0f);
    // Each round blends neighbours in place and leaves one point fewer: 0, 10, 20 at s = 0.5
    // become 5, 15, then 10.
    for (std::size_t n = p.size(); n > 1; --n) {
        for (std::size_t i = 0; i + 1 < n; ++i) p[i] = p[i] + (p[i + 1] - p[i]) * s;
    }
    return p[0];
}

}  // namespace game
