#pragma once
// A surface colour asset of the scene file's "materials" section:
//   {"colour": [r, g, b, a], "lit": true, "transparent": false}
// Lit materials take the scene's directional light (diffuse + ambient); unlit ones show their
// colour as is. Transparent materials are blended by alpha and drawn after the opaque ones,
// farthest first. Values may be changed at run time; the next frame draws them.
#include "platform/core/Math.h"

namespace platform {

struct Material {
    Vec4 colour{1.0f, 1.0f, 1.0f, 1.0f};  // r g b a, each in [0, 1]
    bool lit = true;
    bool transparent = false;
};

}  // namespace platform
