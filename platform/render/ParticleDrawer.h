#pragma once
// Draws particle effects for the Renderer: every live particle is a camera-facing quad showing
// a soft round dot with a bright core, blended by alpha over what is behind it, tested against
// but not written to the depth buffer. One instanced draw for all effects; the instance buffer is reused between
// frames. Needs a current GL context for every call.
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class ParticleEffect;

class ParticleDrawer {
public:
    ParticleDrawer();
    ~ParticleDrawer();
    ParticleDrawer(const ParticleDrawer&) = delete;
    ParticleDrawer& operator=(const ParticleDrawer&) = delete;

    bool Initialise();
    void Release();
    // Draws the effects' particles through the camera; returns the number of draw calls.
    int Draw(const std::vector<ParticleEffect*>& effects, const Mat4& viewProjection,
             const Vec3& cameraRight, const Vec3& cameraUp);

private:
    unsigned _program = 0;
    int _uViewProjection = -1;
    int _uRight = -1;
    int _uUp = -1;
    unsigned _vao = 0;
    unsigned _quad = 0;
    unsigned _instances = 0;
    long _capacity = 0;  // bytes
    std::vector<float> _upload;
};

}  // namespace platform
