/*
 * Declares the sun's settings and reads its direction from the transform on each call, so turning
 * the object turns the light.
 */
#include "platform/render/DirectionalLight.h"

#include "platform/core/Transform.h"

namespace platform {

void DirectionalLight::DeclareFields(FieldVisitor& v) {
    v("colour", colour);
    v("intensity", intensity);
    v("ambient", ambient);
    v("groundAmbient", groundAmbient);
    v("shadows", shadows);
    v("shadowReach", shadowReach, Range{1, 100});
}

Vec3 DirectionalLight::Direction() const { return NormalizedOrZero(GetTransform().Forward()); }

}  // namespace platform
