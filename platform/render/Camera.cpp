#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Transform.h"

namespace platform {

void Camera::DeclareFields(FieldVisitor& v) {
    v("fieldOfView", fieldOfView, Range{1, 179});
    v("nearPlane", nearPlane, kPositiveExtentRange);
    v("farPlane", farPlane, kPositiveExtentRange);
    v("clearColour", clearColour);
    v("referenceAspect", referenceAspect, Range{0, 10});
    v("fogStart", fogStart, kExtentRange);
    v("fogEnd", fogEnd, kExtentRange);
    v("seeThrough", seeThrough);
    v("seeThroughHeight", seeThroughHeight, kCoordinateRange);
    v("seeThroughAlpha", seeThroughAlpha, Range{0, 1});
}

float Camera::VerticalFieldOfView(float aspect) const {
    if (referenceAspect <= 0.0f || aspect <= 0.0f) return fieldOfView;
    // The half-width the reference screen sees, as a tangent, spans the short side here.
    const float halfWidth = std::tan(glm::radians(fieldOfView) * 0.5f) * referenceAspect;
    const float halfHeight = halfWidth / std::min(aspect, 1.0f);
    return std::clamp(glm::degrees(2.0f * std::atan(halfHeight)), 1.0f, 179.0f);
}

Mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    Mat4 cameraToWorld = glm::translate(Mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    // The engine's axes have +x right and +z forward; GL's eye space looks down -z with +x
    // right, so only z flips. The flip mirrors winding: the renderer takes clockwise screen
    // triangles as front faces.
    Mat4 flip = glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f));
    return flip * glm::inverse(cameraToWorld);
}

Mat4 Camera::DrawViewMatrix() const { return ViewMatrix() * glm::translate(Mat4(1.0f), -drawOffset); }

Mat4 Camera::ProjectionMatrix(float aspect) const {
    const float a = aspect > 0.0f ? aspect : 1.0f;
    return glm::perspective(glm::radians(VerticalFieldOfView(a)), a, nearPlane, farPlane);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world, Vec2 screenSize) const {
    Vec4 eye = ViewMatrix() * Vec4(world, 1.0f);
    Vec4 clip = ProjectionMatrix(screenSize.x / screenSize.y) * eye;
    float depth = -eye.z;
    if (clip.w == 0.0f) return Vec3(0.0f, 0.0f, depth);
    Vec3 ndc = Vec3(clip) / clip.w;
    return Vec3((ndc.x * 0.5f + 0.5f) * screenSize.x, (ndc.y * 0.5f + 0.5f) * screenSize.y, depth);
}

void Camera::ScreenPointToRay(Vec2 screen, Vec2 screenSize, Vec3& origin, Vec3& direction) const {
    Mat4 inverse = glm::inverse(ProjectionMatrix(screenSize.x / screenSize.y) * ViewMatrix());
    Vec2 ndc = screen / screenSize * 2.0f - 1.0f;
    Vec4 nearPoint = inverse * Vec4(ndc, -1.0f, 1.0f);
    Vec4 farPoint = inverse * Vec4(ndc, 1.0f, 1.0f);
    origin = Vec3(nearPoint) / nearPoint.w;
    direction = NormalizedOrZero(Vec3(farPoint) / farPoint.w - origin);
}

}  // namespace platform
