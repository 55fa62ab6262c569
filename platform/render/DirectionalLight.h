#pragma once
// The scene's sun: light travelling along the object's forward (+z). The renderer lights lit
// materials with the first active, enabled DirectionalLight in scene order:
// colour = material * (sky + light colour * intensity * max(0, n . -forward) * lit), where
// sky blends groundAmbient (faces looking down) into ambient (faces looking up), and lit is 0
// in the light's shadow (soft edged, with shadows on) and 1 elsewhere.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class DirectionalLight : public Component {
public:
    Vec4 colour{1.0f, 1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;                    // >= 0
    Vec4 ambient{0.3f, 0.3f, 0.3f, 1.0f};      // light from the sky, on faces looking up
    // Light from the ground, on faces looking down; a negative red means "as ambient".
    Vec4 groundAmbient{-1.0f, -1.0f, -1.0f, 1.0f};
    bool shadows = false;     // casts shadows of opaque shapes (the renderer may turn them off)
    float shadowReach = 10.0f;  // half the side of the shadowed square around the view, world units

    void DeclareFields(FieldVisitor& v) override;
    Vec3 Direction() const;  // unit, the direction the light travels
};

}  // namespace platform
