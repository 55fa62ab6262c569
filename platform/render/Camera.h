#pragma once
// The view the scene is drawn through: the object's position and rotation (looking along its
// forward, +z) with a vertical field of view. The renderer uses the first active, enabled
// Camera in scene order.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees, (0, 180)
    float nearPlane = 0.1f;     // world units, > 0
    float farPlane = 100.0f;    // world units, > nearPlane
    Vec4 clearColour{0.1f, 0.1f, 0.15f, 1.0f};
    // World units added to the camera's position for drawing only (a screen shake); what the
    // camera projects for the game and the bot does not move with it.
    Vec3 drawOffset{0.0f};

    void DeclareFields(FieldVisitor& v) override;

    // World to view space (right-handed, looking down -z in view space as GL expects).
    Mat4 ViewMatrix() const;
    // ViewMatrix with drawOffset applied: what the renderer draws through.
    Mat4 DrawViewMatrix() const;
    // View to clip space for a screen of the given aspect (width / height).
    Mat4 ProjectionMatrix(float aspect) const;
    // Screen pixels (origin bottom left) of a world point, z = distance along the forward;
    // a point behind the camera has z <= 0.
    Vec3 WorldToScreenPoint(const Vec3& world, Vec2 screenSize) const;
    // World-space ray through a screen point: its origin on the near plane and unit direction.
    void ScreenPointToRay(Vec2 screen, Vec2 screenSize, Vec3& origin, Vec3& direction) const;
};

}  // namespace platform
