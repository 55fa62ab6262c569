/*
 * Draws particles as instanced quads: Initialise builds the program and a vertex array, Draw
 * gathers the particles into a CPU array, uploads it and issues one draw, and Release frees the GL
 * objects. The vertex array takes its corners from a fixed buffer and its per-particle values from
 * one refilled in each Draw that has particles. Draw changes blending, depth writes and culling,
 * and sets them back to fixed values at its end, not to what the caller had.
 */
#include "platform/render/ParticleDrawer.h"

#include <cstdio>

#include "platform/render/GlApi.h"
#include <glm/gtc/type_ptr.hpp>

#include "platform/effects/ParticleEffect.h"
#include "platform/render/GlProgram.h"

namespace platform {
namespace {

// The quad is spanned by the camera's right and up vectors, so it faces the camera. With size 0.2,
// corner (0.5, 0.5) lies 0.1 right and 0.1 up of the centre; its vCorner is (1, 1), at length
// 1.41, so the fragment shader discards it.
constexpr const char* kVertexShader = R"(layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCentreSize;
layout(location = 2) in vec4 iColour;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColour;
void main() {
    vec3 world = iCentreSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * iCentreSize.w;
    gl_Position = uViewProjection * vec4(world, 1.0);
    vCorner = aCorner * 2.0;
    vColour = iColour;
}
)";

// A soft dot: a white-hot core in the particle's colour, its cover fading to nothing at the
// quad's inscribed circle, so it reads as glowing on dark and light floors alike.
constexpr const char* kFragmentShader = R"(in vec2 vCorner;
in vec4 vColour;
out vec4 fragColour;
void main() {
    float d = length(vCorner);
    if (d >= 1.0) discard;
    float core = (1.0 - d) * (1.0 - d);
    vec3 rgb = mix(vColour.rgb, vec3(1.0), 0.6 * core * core);
    fragColour = vec4(rgb, vColour.a * (1.0 - smoothstep(0.35, 1.0, d)));
}
)";

// Must match the order of the values Draw inserts and the attribute offsets it sets.
constexpr int kFloatsPerParticle = 8;  // centre xyz, size, colour rgba

}  // namespace

ParticleDrawer::ParticleDrawer() = default;
// Frees no GL objects; Release must run before this, while the context is current.
ParticleDrawer::~ParticleDrawer() = default;

bool ParticleDrawer::Initialise() {
    _program = BuildGlProgram(kVertexShader, kFragmentShader, "renderer (particles)");
    if (!_program) return false;
    _uViewProjection = glGetUniformLocation(_program, "uViewProjection");
    _uRight = glGetUniformLocation(_program, "uRight");
    _uUp = glGetUniformLocation(_program, "uUp");

    // Two triangles of a quad with side 1, so a particle's size is its full width.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_quad);
    glGenBuffers(1, &_instances);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _quad);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    // Divisor 1 advances the attribute once per particle, not per corner. Its pointer is left to
    // Draw.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
    return true;
}

void ParticleDrawer::Release() {
    if (_vao) glDeleteVertexArrays(1, &_vao);
    if (_quad) glDeleteBuffers(1, &_quad);
    if (_instances) glDeleteBuffers(1, &_instances);
    if (_program) glDeleteProgram(_program);
    // Zeroed names make a second Release harmless and make Draw return 0 until Initialise succeeds
    // again.
    _vao = _quad = _instances = _program = 0;
    _capacity = 0;
}

int ParticleDrawer::Draw(const std::vector<ParticleEffect*>& effects, const Mat4& viewProjection,
                         const Vec3& cameraRight, const Vec3& cameraUp) {
    if (!_program) return 0;
    // Every particle of the frame goes into one buffer and one instanced draw. The dots are
    // small and soft, so they are blended in emission order rather than sorted by depth.
    _upload.clear();
    for (const ParticleEffect* e : effects) {
        const Material* m = e->GetMaterial();
        if (!m) continue;
        for (int i = 0; i < e->ParticleCount(); ++i) {
            const Vec3 p = e->ParticleWorldPosition(i);
            // Multiplied per channel, so the material's alpha also scales the particle's opacity.
            const Vec4 c = e->ParticleColour(i) * m->colour;
            _upload.insert(_upload.end(), {p.x, p.y, p.z, e->ParticleSize(i), c.r, c.g, c.b, c.a});
        }
    }
    // Returns before any GL state is touched.
    if (_upload.empty()) return 0;

    glBindBuffer(GL_ARRAY_BUFFER, _instances);
    const auto bytes = static_cast<GLsizeiptr>(_upload.size() * sizeof(float));
    // Grows with half as much again to spare: 100 particles need 3200 bytes and reserve 4800,
    // enough for 150.
    if (bytes > _capacity) _capacity = bytes + bytes / 2;
    // A new store each time, so the driver need not wait for draws still reading the old one.
    glBufferData(GL_ARRAY_BUFFER, _capacity, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, _upload.data());

    glUseProgram(_program);
    glUniformMatrix4fv(_uViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3f(_uRight, cameraRight.x, cameraRight.y, cameraRight.z);
    glUniform3f(_uUp, cameraUp.x, cameraUp.y, cameraUp.z);
    // Set here because the renderer also calls this on frames without mesh instances, where it has
    // not enabled the test itself.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(_vao);
    const GLsizei stride = kFloatsPerParticle * sizeof(float);
    // glVertexAttribPointer records the buffer bound at the time of the call, so the instance
    // buffer must be bound here.
    glBindBuffer(GL_ARRAY_BUFFER, _instances);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(4 * sizeof(float)));
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(_upload.size() / kFloatsPerParticle));
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    // A depth clear obeys this mask, so leaving it off would keep old depths.
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    return 1;
}

}  // namespace platform
