#pragma once
// The view the scene is drawn through: the object's position and rotation (looking along its
// forward, +z) with a vertical field of view. The renderer uses the first active, enabled
// Camera in scene order.
//
// Framing for every screen shape: with a reference aspect set, fieldOfView is the vertical
// view on a screen of that aspect; elsewhere the screen's short side spans what the
// reference's width spans (a taller portrait keeps the width and sees farther up and down,
// landscape keeps that width on its height, so the scene is not shrunk). Without one, the
// vertical view is fieldOfView on every screen.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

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
    float referenceAspect = 0.0f;  // width / height fieldOfView is tuned for; 0: none
    // Distance fog towards the clear colour, so the world fades into the sky instead of
    // ending at an edge: none while fogEnd <= fogStart (world units from the camera).
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
    // Opaque shapes between the camera and this object (aimed at seeThroughHeight above its
    // origin) are drawn see-through with alpha seeThroughAlpha; none while unset.
    Ref<Transform> seeThrough;
    float seeThroughHeight = 0.5f;  // world units
    float seeThroughAlpha = 0.3f;   // 0 ... 1

    // The vertical field of view, in degrees, on a screen of the given aspect.
    float VerticalFieldOfView(float aspect) const;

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
