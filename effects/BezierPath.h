#pragma once
// Moves its object along the Bezier curve of its control points, over and over: a pass eases
// in and out over about 1 / _pointerSpeed seconds, rests 0.3 s just short of the last point,
// and the next frame starts again at the first point. The points' positions are read at every
// placement, so moving points are followed. With no control point it does nothing.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace game {

class BezierPath : public platform::Component {
public:
    static constexpr float kRestSeconds = 0.3f;  // at the end of each pass

    void DeclareFields(platform::FieldVisitor& v) override;
    // Starts a pass when none is running.
    void OnFrame() override;

    // De Casteljau's construction over the points' world positions, `step` clamped to [0, 1];
    // the origin for an empty list.
    static platform::Vec3 GetPoint(const platform::RefList<platform::Transform>& points, float step);

private:
    // One pass: a placement per frame, then the rest; resumes after each frame's OnFrame.
    platform::Routine MovePointer();

    platform::RefList<platform::Transform> _points;
    float _pointerSpeed = 0.1f;  // passes per second before easing
    float _step = 0.0f;
    platform::RoutineHandle _movePointer;
};

}  // namespace game
