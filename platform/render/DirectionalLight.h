#pragma once
// The scene's sun: light travelling along the object's forward (+z). The renderer lights lit
// materials with the first active, enabled DirectionalLight in scene order:
// colour = material * (ambient + light colour * intensity * max(0, n . -forward)).
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class DirectionalLight : public Component {
public:
    Vec4 colour{1.0f, 1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;                    // >= 0
    Vec4 ambient{0.3f, 0.3f, 0.3f, 1.0f};      // added to every lit surface

    void DeclareFields(FieldVisitor& v) override;
    Vec3 Direction() const;  // unit, the direction the light travels
};

}  // namespace platform
