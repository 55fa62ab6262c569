// The scene renderer. Sections: shaders (lit, without and with shadow lookups; the shadow
// map's depth pass); instance layout and shape bounds; frustum, see-through and vertex-layout
// helpers; the renderer's state, start-up and release; run-time mesh buffers; the shadow
// target and the still map's (see DrawList.h); one frame (its draw list, then the shadow pass:
// the still map when it is drawn anew, this frame's map copied from it with the moving casters
// over it; opaque, transparent and particles).
#include "platform/render/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/GlApi.h"
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/SceneObject.h"
#include "platform/render/GlProgram.h"
#include "platform/core/Transform.h"
#include "platform/render/BuiltinShapes.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/DrawList.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleDrawer.h"
#include "platform/effects/ParticleEffect.h"

namespace platform {
namespace {

constexpr int kShapeCount = kDrawShapeCount;
using Instance = DrawInstance;

// Lighting is per vertex; the fragment stage only looks up the shadow and blends the fog,
// which matters on software renderers. Normal matrices come per instance so walls scaled
// unevenly still light right.
constexpr const char* kVertexShader = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColour;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in float iLit;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform vec3 uToLight;
uniform vec3 uLightColour;
uniform vec3 uSky;
uniform vec3 uGround;
uniform int uTwoSided;
uniform int uFaces;
uniform vec3 uEye;
uniform vec2 uFog;
out vec3 vBase;
out vec3 vDirect;
out float vAlpha;
out vec3 vShadow;
#ifdef FOG_PER_FRAGMENT
out vec3 vWorld;
#else
out float vFog;
#endif
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    gl_Position = uViewProjection * world;
    vec3 n = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    float len = length(n);
    n = len > 0.0 ? n / len : vec3(0.0);
    float d = dot(n, uToLight);
    if (uTwoSided != 0) d = abs(d);
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    if (iLit > 0.5) {
        vBase = iColour.rgb * ambient;
        vDirect = iColour.rgb * uLightColour * max(d, 0.0);
    } else {
        vBase = iColour.rgb;
        vDirect = vec3(0.0);
    }
    vAlpha = iColour.a;
    // Pushed out along the normal so a face does not shadow itself.
    vShadow = (uShadowMatrix * vec4(world.xyz + n * 0.03, 1.0)).xyz;
#ifdef FOG_PER_FRAGMENT
    vWorld = world.xyz;
#else
    vFog = clamp((distance(world.xyz, uEye) - uFog.x) * uFog.y, 0.0, 1.0);
#endif
    // A draw of flat-faced shapes may keep only the faces the sun lights (1), or only the others
    // (2), which need no shadow lookup. Every corner of a flat face decides alike, so a dropped
    // face lies wholly outside the view.
    if (uFaces != 0 && ((iLit > 0.5 && d > 0.0) != (uFaces == 1))) gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
}
)";

// One filtered tap of the shadow map (a 2 x 2 comparison, blended by where the point falls
// between the texels) gives the soft edge: a ramp one texel wide. A second tap, offset, made the
// edge wider but doubled, and cost software renderers a quarter of the whole frame. The fog is
// taken at the corners of shapes small enough for it to change evenly across them, and per
// fragment for the others (FOG_PER_FRAGMENT): the ground is one large quad whose corners are all
// in the fog. Software renderers pay for every term of this shader on every fragment, so the
// shadow lookup is compiled in only for frames with shadows (WITH_SHADOWS): even behind a branch
// they would pay for it.
constexpr const char* kFragmentShader = R"(uniform highp sampler2DShadow uShadowMap;
uniform vec3 uEye;
uniform vec2 uFog;
uniform vec3 uFogColour;
in vec3 vBase;
in vec3 vDirect;
in float vAlpha;
in vec3 vShadow;
#ifdef FOG_PER_FRAGMENT
in vec3 vWorld;
#else
in float vFog;
#endif
out vec4 fragColour;
void main() {
    float lit = 1.0;
#ifdef WITH_SHADOWS
    if (vShadow.x > 0.0 && vShadow.x < 1.0 && vShadow.y > 0.0 && vShadow.y < 1.0 &&
        vShadow.z < 1.0) {
        lit = texture(uShadowMap, vShadow);
    }
#endif
    vec3 rgb = min(vBase + vDirect * lit, vec3(1.0));
#ifdef FOG_PER_FRAGMENT
    float fog = clamp((distance(vWorld, uEye) - uFog.x) * uFog.y, 0.0, 1.0);
#else
    float fog = vFog;
#endif
    fragColour = vec4(mix(rgb, uFogColour, fog), vAlpha);
}
)";

// The depth of opaque shapes as the sun sees them; colour is not written.
constexpr const char* kShadowVertexShader = R"(layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0));
}
)";

constexpr const char* kShadowFragmentShader = R"(void main() {}
)";

struct GpuMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ebo = 0;
    GLsizei indexCount = 0;
    GLsizeiptr vertexCapacity = 0;  // bytes
    GLsizeiptr indexCapacity = 0;   // bytes
};

// A run-time mesh's GPU buffers; its bounds (local space) are what the draw list reads.
struct RuntimeEntry : PreparedMesh {
    std::weak_ptr<Mesh> mesh;
    GpuMesh gpu;
    std::uint64_t version = 0;
    std::uint64_t lastUsedFrame = 0;
    bool drawable = false;
};

void SetVertexLayout() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    for (GLuint a = 2; a <= 10; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
}

// Points the instance attributes of the bound VAO at `offset` bytes into the instance buffer.
void BindInstances(GLuint instanceBuffer, std::size_t offset) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const GLsizei stride = sizeof(Instance);
    auto at = [&](std::size_t floats) {
        return reinterpret_cast<const void*>(offset + floats * sizeof(float));
    };
    for (GLuint c = 0; c < 4; ++c) glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, stride, at(4 * c));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, at(16));
    for (GLuint c = 0; c < 3; ++c) glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride, at(20 + 3 * c));
    glVertexAttribPointer(10, 1, GL_FLOAT, GL_FALSE, stride, at(29));
}

// Ends the set-up of the bound framebuffer that holds only a depth attachment: no colour is
// drawn or read. Unbinds it; true when the driver can draw into it.
bool FinishDepthOnlyFramebuffer() {
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

}  // namespace

struct Renderer::Impl {
    bool attached = false;
    bool initialised = false;
    bool broken = false;
    int width = 1;
    int height = 1;
    std::uint64_t frame = 0;
    // The lit programs, without and with the shadow lookup (bit 0), the fog taken at the corners
    // or per fragment (bit 1).
    struct LitProgram {
        GLuint id = 0;
        GLint uViewProjection = -1;
        GLint uToLight = -1;
        GLint uLightColour = -1;
        GLint uTwoSided = -1;
        GLint uShadowMatrix = -1;
        GLint uEye = -1;
        GLint uSky = -1;
        GLint uGround = -1;
        GLint uFog = -1;
        GLint uShadowMap = -1;
        GLint uFogColour = -1;
        GLint uFaces = -1;
    };
    std::array<LitProgram, 4> lit{};
    const LitProgram* current = nullptr;  // in use
    GLuint shadowProgram = 0;
    GLint uLightViewProjection = -1;
    GLuint shadowTexture = 0;
    GLuint shadowFramebuffer = 0;
    // The still map (see DrawList.h): depth only, copied from, never sampled.
    GLuint stillDepth = 0;
    GLuint stillFramebuffer = 0;
    int stillWidth = 0;
    int stillHeight = 0;
    int maxStillMapSize = 0;  // 0 once the driver refused a still map
    std::function<bool()> shadowsSetting;
    bool shadowTargetBroken = false;  // the driver refused the shadow framebuffer
    GLuint instanceBuffer = 0;
    GLsizeiptr instanceCapacity = 0;
    std::array<GpuMesh, kShapeCount> shapes{};
    std::vector<std::unique_ptr<RuntimeEntry>> runtime;
    std::unordered_map<const Mesh*, RuntimeEntry*> runtimeByMesh;
    Stats stats;

    DrawList list;  // this frame's, kept between frames for its capacity
    ParticleDrawer particles;
    std::vector<float> scratch;
    bool warnedUnknownMesh = false;

    bool Initialise();
    void Release();
    RuntimeEntry* Prepare(const std::shared_ptr<Mesh>& mesh);
    void Upload(RuntimeEntry& entry, const Mesh& mesh);
    void DrawShape(int shape, std::size_t firstInstance, GLsizei count);
    void DrawRuntime(const RuntimeEntry& entry, std::size_t instanceIndex);
    // One frame: its draw list, then the GL submission of it.
    void Render(Scene& scene);
    void Submit();
    void UploadInstances();
    void DrawShadowPass();
    void SetLitUniforms(const LitProgram& p);
    void DrawOpaque();
    // Makes the lit program with or without the shadow lookup and per-fragment fog current.
    void UseLit(bool lookups, bool fragmentFog);
    void DrawTransparent();
    void DrawParticles();
    void FreeIdleMeshes();
    bool MakeShadowTarget();
    bool MakeStillTarget(int width, int height);
    void FreeStillTarget();
    void DrawCasters(const std::array<std::size_t, kShapeCount>& start,
                     const std::array<std::size_t, kShapeCount>& count);
};

bool Renderer::Impl::Initialise() {
    if (!particles.Initialise()) return false;
    for (int variant = 0; variant < 4; ++variant) {
        const std::string defines = std::string(variant & 1 ? "#define WITH_SHADOWS\n" : "") +
                                    (variant & 2 ? "#define FOG_PER_FRAGMENT\n" : "");
        const std::string vertex = defines + kVertexShader;
        const std::string fragment = defines + kFragmentShader;
        LitProgram& p = lit[variant];
        p.id = BuildGlProgram(vertex.c_str(), fragment.c_str(), "renderer");
        if (!p.id) return false;
        p.uViewProjection = glGetUniformLocation(p.id, "uViewProjection");
        p.uToLight = glGetUniformLocation(p.id, "uToLight");
        p.uLightColour = glGetUniformLocation(p.id, "uLightColour");
        p.uTwoSided = glGetUniformLocation(p.id, "uTwoSided");
        p.uShadowMatrix = glGetUniformLocation(p.id, "uShadowMatrix");
        p.uEye = glGetUniformLocation(p.id, "uEye");
        p.uSky = glGetUniformLocation(p.id, "uSky");
        p.uGround = glGetUniformLocation(p.id, "uGround");
        p.uFog = glGetUniformLocation(p.id, "uFog");
        p.uShadowMap = glGetUniformLocation(p.id, "uShadowMap");
        p.uFogColour = glGetUniformLocation(p.id, "uFogColour");
        p.uFaces = glGetUniformLocation(p.id, "uFaces");
    }
    shadowProgram = BuildGlProgram(kShadowVertexShader, kShadowFragmentShader, "renderer shadows");
    if (!shadowProgram) return false;
    uLightViewProjection = glGetUniformLocation(shadowProgram, "uLightViewProjection");
    glGenBuffers(1, &instanceBuffer);
    // A still map as large as the driver allows, within what a phone spares for it.
    GLint renderbufferMax = 0;
    GLint viewportMax[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbufferMax);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewportMax);
    maxStillMapSize = std::min({2048, static_cast<int>(renderbufferMax), static_cast<int>(viewportMax[0]),
                                static_cast<int>(viewportMax[1])});

    for (int s = 1; s < kShapeCount; ++s) {
        ShapeGeometry geometry = BuildShape(static_cast<BuiltinMesh>(s));
        std::vector<float> interleaved;
        interleaved.reserve(geometry.positions.size() * 6);
        for (std::size_t i = 0; i < geometry.positions.size(); ++i) {
            const Vec3& p = geometry.positions[i];
            const Vec3& n = geometry.normals[i];
            interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
        }
        GpuMesh& gpu = shapes[s];
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ebo);
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                     interleaved.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(geometry.indices.size() * sizeof(unsigned)),
                     geometry.indices.data(), GL_STATIC_DRAW);
        SetVertexLayout();
        gpu.indexCount = static_cast<GLsizei>(geometry.indices.size());
    }
    glBindVertexArray(0);
    return true;
}

void Renderer::Impl::Release() {
    if (!initialised) return;
    auto free = [](GpuMesh& g) {
        if (g.vao) glDeleteVertexArrays(1, &g.vao);
        if (g.vbo) glDeleteBuffers(1, &g.vbo);
        if (g.ebo) glDeleteBuffers(1, &g.ebo);
        g = GpuMesh{};
    };
    for (GpuMesh& g : shapes) free(g);
    for (auto& entry : runtime) free(entry->gpu);
    runtime.clear();
    runtimeByMesh.clear();
    if (instanceBuffer) glDeleteBuffers(1, &instanceBuffer);
    instanceBuffer = 0;
    instanceCapacity = 0;
    for (LitProgram& p : lit) {
        if (p.id) glDeleteProgram(p.id);
        p = LitProgram{};
    }
    current = nullptr;
    if (shadowProgram) glDeleteProgram(shadowProgram);
    shadowProgram = 0;
    if (shadowFramebuffer) glDeleteFramebuffers(1, &shadowFramebuffer);
    shadowFramebuffer = 0;
    shadowTargetBroken = false;
    if (shadowTexture) glDeleteTextures(1, &shadowTexture);
    shadowTexture = 0;
    FreeStillTarget();
    ForgetStillMap(list);
    particles.Release();
    initialised = false;
}

RuntimeEntry* Renderer::Impl::Prepare(const std::shared_ptr<Mesh>& mesh) {
    RuntimeEntry*& slot = runtimeByMesh[mesh.get()];
    // A freed mesh whose address was reused by a new one must not inherit its buffers.
    if (slot && slot->mesh.lock() != mesh) {
        slot->mesh = mesh;
        slot->version = 0;
    }
    if (!slot) {
        runtime.push_back(std::make_unique<RuntimeEntry>());
        slot = runtime.back().get();
        slot->mesh = mesh;
    }
    slot->lastUsedFrame = frame;
    if (slot->version != mesh->Version()) {
        Upload(*slot, *mesh);
        slot->version = mesh->Version();
    }
    return slot->drawable ? slot : nullptr;
}

void Renderer::Impl::Upload(RuntimeEntry& entry, const Mesh& mesh) {
    entry.drawable = mesh.IsValid() && !mesh.Triangles().empty() && !mesh.Vertices().empty();
    if (!entry.drawable) return;
    const auto& vertices = mesh.Vertices();
    const auto& normals = mesh.Normals();
    bool ownNormals = normals.size() == vertices.size();
    if (!ownNormals) {
        // Rare (normals never set): derive them like RecalculateNormals does.
        Mesh copy = mesh;
        copy.RecalculateNormals();
        Upload(entry, copy);
        return;
    }
    Vec3 lo = vertices[0];
    Vec3 hi = vertices[0];
    for (const Vec3& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    entry.boundsCentre = (lo + hi) * 0.5f;
    entry.boundsRadius = glm::length(hi - lo) * 0.5f;
    scratch.resize(vertices.size() * 6);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        float* out = &scratch[i * 6];
        out[0] = vertices[i].x;
        out[1] = vertices[i].y;
        out[2] = vertices[i].z;
        out[3] = normals[i].x;
        out[4] = normals[i].y;
        out[5] = normals[i].z;
    }
    GpuMesh& gpu = entry.gpu;
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ebo);
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
        SetVertexLayout();
    } else {
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    }
    // Same-sized rebuilds (every frame for view fans) overwrite in place; growth reallocates
    // with headroom so a slowly growing mesh does not reallocate every frame.
    auto vertexBytes = static_cast<GLsizeiptr>(scratch.size() * sizeof(float));
    if (vertexBytes > gpu.vertexCapacity) {
        gpu.vertexCapacity = vertexBytes + vertexBytes / 2;
        glBufferData(GL_ARRAY_BUFFER, gpu.vertexCapacity, nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, vertexBytes, scratch.data());
    const auto& triangles = mesh.Triangles();
    auto indexBytes = static_cast<GLsizeiptr>(triangles.size() * sizeof(int));
    if (indexBytes > gpu.indexCapacity) {
        gpu.indexCapacity = indexBytes + indexBytes / 2;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, gpu.indexCapacity, nullptr, GL_DYNAMIC_DRAW);
    }
    // Indices were checked by IsValid: non-negative, so their bits read as unsigned.
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, indexBytes, triangles.data());
    gpu.indexCount = static_cast<GLsizei>(triangles.size());
    glBindVertexArray(0);
}

// A depth texture compared on lookup (linear filtering makes each lookup a 2 x 2 test), and a
// framebuffer that draws depth only into it. Formats are those WebGL 2 has as well.
bool Renderer::Impl::MakeShadowTarget() {
    if (shadowTargetBroken) return false;
    if (shadowFramebuffer) return true;
    glGenTextures(1, &shadowTexture);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &shadowFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    const bool complete = FinishDepthOnlyFramebuffer();
    if (!complete) {
        std::fprintf(stderr, "renderer: the shadow map cannot be drawn into; shadows are off\n");
        shadowTargetBroken = true;
    }
    return complete;
}

// The still map's depth buffer and framebuffer, made again when its size changes. A refusal
// turns the still map off for good: every caster is then drawn each frame.
bool Renderer::Impl::MakeStillTarget(int width, int height) {
    if (maxStillMapSize <= 0) return false;
    if (stillFramebuffer && stillWidth == width && stillHeight == height) return true;
    FreeStillTarget();
    glGenRenderbuffers(1, &stillDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, stillDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &stillFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, stillFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, stillDepth);
    const bool complete = FinishDepthOnlyFramebuffer();
    if (!complete) {
        std::fprintf(stderr, "renderer: the still shadow map cannot be drawn into; every caster is drawn each frame\n");
        FreeStillTarget();
        maxStillMapSize = 0;
        return false;
    }
    stillWidth = width;
    stillHeight = height;
    return true;
}

void Renderer::Impl::FreeStillTarget() {
    if (stillFramebuffer) glDeleteFramebuffers(1, &stillFramebuffer);
    if (stillDepth) glDeleteRenderbuffers(1, &stillDepth);
    stillFramebuffer = 0;
    stillDepth = 0;
    stillWidth = stillHeight = 0;
}

void Renderer::Impl::DrawCasters(const std::array<std::size_t, kShapeCount>& start,
                                 const std::array<std::size_t, kShapeCount>& count) {
    for (int s = 1; s < kShapeCount; ++s)
        if (count[s] > 0) DrawShape(s, start[s], static_cast<GLsizei>(count[s]));
}

void Renderer::Impl::DrawShape(int shape, std::size_t firstInstance, GLsizei count) {
    const GpuMesh& gpu = shapes[shape];
    glBindVertexArray(gpu.vao);
    BindInstances(instanceBuffer, firstInstance * sizeof(Instance));
    glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr, count);
    ++stats.drawCalls;
}

void Renderer::Impl::DrawRuntime(const RuntimeEntry& entry, std::size_t instanceIndex) {
    // Run-time meshes come from game code with either winding: drawn and lit from both sides.
    glDisable(GL_CULL_FACE);
    glUniform1i(current->uTwoSided, 1);
    glBindVertexArray(entry.gpu.vao);
    BindInstances(instanceBuffer, instanceIndex * sizeof(Instance));
    glDrawElementsInstanced(GL_TRIANGLES, entry.gpu.indexCount, GL_UNSIGNED_INT, nullptr, 1);
    glUniform1i(current->uTwoSided, 0);
    glEnable(GL_CULL_FACE);
    ++stats.drawCalls;
}

void Renderer::Impl::Render(Scene& scene) {
    stats = Stats{};
    ++frame;
    DrawListInput input;
    input.width = width;
    input.height = height;
    input.prepareMesh = [this](const std::shared_ptr<Mesh>& mesh) -> const PreparedMesh* { return Prepare(mesh); };
    input.shadowsAllowed = [this] { return (!shadowsSetting || shadowsSetting()) && MakeShadowTarget(); };
    input.maxStillMapSize = maxStillMapSize;
    BuildDrawList(scene, input, list);
    if (list.unknownMesh && !warnedUnknownMesh) {
        std::fprintf(stderr, "renderer: object \"%s\" names an unknown mesh \"%s\"\n",
                     list.unknownMesh->Object().Name().c_str(), list.unknownMesh->mesh.c_str());
        warnedUnknownMesh = true;
    }
    stats.objects = list.objects;
    stats.transparent = static_cast<int>(list.transparent.size());
    stats.seeThrough = list.seeThrough;
    Submit();
}

void Renderer::Impl::Submit() {
    glViewport(0, 0, width, height);
    const Vec4& clear = list.clearColour;
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!list.camera) return;
    if (list.instances.empty()) {
        DrawParticles();
        return;
    }
    UploadInstances();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    if (list.shadows) DrawShadowPass();
    for (const LitProgram& p : lit) SetLitUniforms(p);
    current = nullptr;
    DrawOpaque();
    DrawTransparent();
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    DrawParticles();
    FreeIdleMeshes();
}

// Every instance of the frame goes into one buffer, in the draw list's order.
void Renderer::Impl::UploadInstances() {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    auto bytes = static_cast<GLsizeiptr>(list.instances.size() * sizeof(Instance));
    if (bytes > instanceCapacity) instanceCapacity = bytes + bytes / 4;
    // A new store each frame orphans the old one, so the driver need not wait for last
    // frame's draws.
    glBufferData(GL_ARRAY_BUFFER, instanceCapacity, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, list.instances.data());
}

void Renderer::Impl::DrawShadowPass() {
    // Only the faces towards the sun go into the maps (the shapes are closed), which halves
    // the software rasteriser's work; the offset keeps lit faces from shadowing themselves.
    // The sun's view does not mirror z, so outward faces are anticlockwise there.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(shadowProgram);
    const DrawList::StillMap& still = list.still;
    bool copyStill = still.on;
    if (still.redraw) {
        if (MakeStillTarget(still.width, still.height)) {
            glBindFramebuffer(GL_FRAMEBUFFER, stillFramebuffer);
            glViewport(0, 0, still.width, still.height);
            glClear(GL_DEPTH_BUFFER_BIT);
            glUniformMatrix4fv(uLightViewProjection, 1, GL_FALSE, glm::value_ptr(still.viewProjection));
            DrawCasters(still.casterStart, still.casterCount);
            ++stats.stillMapDraws;
        } else {
            copyStill = false;
            ForgetStillMap(list);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUniformMatrix4fv(uLightViewProjection, 1, GL_FALSE, glm::value_ptr(list.lightViewProjection));
    if (copyStill) {
        // This frame's square of the still map, texel for texel; outside it no still caster
        // stands, so the cleared depth stays.
        const int x0 = std::max(0, still.offsetX);
        const int y0 = std::max(0, still.offsetY);
        const int x1 = std::min(still.width, still.offsetX + kShadowMapSize);
        const int y1 = std::min(still.height, still.offsetY + kShadowMapSize);
        if (x0 < x1 && y0 < y1) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFramebuffer);
            glBlitFramebuffer(x0, y0, x1, y1, x0 - still.offsetX, y0 - still.offsetY, x1 - still.offsetX,
                              y1 - still.offsetY, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        }
    } else if (still.redraw) {
        // The still map was refused this frame: its casters go into this frame's map instead.
        DrawCasters(still.casterStart, still.casterCount);
    }
    DrawCasters(list.casterStart, list.casterCount);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    ++stats.shadowPasses;
}

void Renderer::Impl::SetLitUniforms(const LitProgram& p) {
    const Camera& camera = *list.camera;
    const DirectionalLight* light = list.light;
    glUseProgram(p.id);
    glUniformMatrix4fv(p.uViewProjection, 1, GL_FALSE, glm::value_ptr(list.viewProjection));
    glUniform3f(p.uEye, list.eye.x, list.eye.y, list.eye.z);
    if (light) {
        Vec3 toLight = -light->Direction();
        Vec3 colour = Vec3(light->colour) * light->intensity;
        const Vec4 ground = light->groundAmbient.r < 0.0f ? light->ambient : light->groundAmbient;
        glUniform3f(p.uToLight, toLight.x, toLight.y, toLight.z);
        glUniform3f(p.uLightColour, colour.r, colour.g, colour.b);
        glUniform3f(p.uSky, light->ambient.r, light->ambient.g, light->ambient.b);
        glUniform3f(p.uGround, ground.r, ground.g, ground.b);
    } else {
        glUniform3f(p.uToLight, 0.0f, 1.0f, 0.0f);
        glUniform3f(p.uLightColour, 0.0f, 0.0f, 0.0f);
        glUniform3f(p.uSky, 1.0f, 1.0f, 1.0f);
        glUniform3f(p.uGround, 1.0f, 1.0f, 1.0f);
    }
    const Vec4& clear = list.clearColour;
    const bool fog = camera.fogEnd > camera.fogStart;
    glUniform2f(p.uFog, camera.fogStart, fog ? 1.0f / (camera.fogEnd - camera.fogStart) : 0.0f);
    glUniform3f(p.uFogColour, clear.r, clear.g, clear.b);
    // [-1, 1] clip space of the sun's view to [0, 1] texture and depth coordinates.
    const Mat4 toTexture = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
    const Mat4 shadowMatrix = toTexture * list.lightViewProjection;
    glUniformMatrix4fv(p.uShadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, list.shadows ? shadowTexture : 0);
    glUniform1i(p.uShadowMap, 0);
    glUniform1i(p.uTwoSided, 0);
    glUniform1i(p.uFaces, 0);
}

void Renderer::Impl::UseLit(bool lookups, bool fragmentFog) {
    const LitProgram* p = &lit[(lookups ? 1 : 0) | (fragmentFog ? 2 : 0)];
    if (p == current) return;
    current = p;
    glUseProgram(p->id);
}

void Renderer::Impl::DrawOpaque() {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The view matrix mirrors z (see Camera::ViewMatrix), so outward faces reach the screen
    // clockwise.
    glFrontFace(GL_CW);
    constexpr int kBox = static_cast<int>(BuiltinMesh::Box);
    for (int s = 1; s < kShapeCount; ++s) {
        if (list.opaqueCount[s] == 0) continue;
        const auto count = static_cast<GLsizei>(list.opaqueCount[s]);
        const bool fragmentFog = list.fragmentFog[s];
        if (s != kBox || !list.shadows) {
            UseLit(list.shadows, fragmentFog);
            DrawShape(s, list.opaqueStart[s], count);
            continue;
        }
        // With shadows, the faces of boxes the sun does not light are drawn without the lookup,
        // and first: their depth spares the others' hidden parts.
        UseLit(false, fragmentFog);
        glUniform1i(current->uFaces, 2);
        DrawShape(s, list.opaqueStart[s], count);
        glUniform1i(current->uFaces, 0);
        UseLit(true, fragmentFog);
        glUniform1i(current->uFaces, 1);
        DrawShape(s, list.opaqueStart[s], count);
        glUniform1i(current->uFaces, 0);
    }
    // Run-time meshes may be of any size: their fog is taken per fragment.
    UseLit(list.shadows, true);
    for (std::size_t i = 0; i < list.opaqueRuntime.size(); ++i)
        DrawRuntime(static_cast<const RuntimeEntry&>(*list.opaqueRuntime[i]), list.runtimeStart + i);
}

void Renderer::Impl::DrawTransparent() {
    const auto& transparent = list.transparent;
    if (transparent.empty()) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (std::size_t i = 0; i < transparent.size();) {
        const DrawList::Blended& item = transparent[i];
        if (item.mesh) {
            UseLit(list.shadows, true);
            DrawRuntime(static_cast<const RuntimeEntry&>(*item.mesh), list.transparentStart + i);
            ++i;
            continue;
        }
        UseLit(list.shadows, list.fragmentFog[item.shape]);
        // Neighbours in depth order with the same shape go in one instanced draw: instances
        // are drawn in order, so blending stays back to front.
        std::size_t end = i + 1;
        while (end < transparent.size() && !transparent[end].mesh && transparent[end].shape == item.shape) ++end;
        DrawShape(item.shape, list.transparentStart + i, static_cast<GLsizei>(end - i));
        i = end;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Buffers of run-time meshes unused for a while (their renderer gone) are freed.
void Renderer::Impl::FreeIdleMeshes() {
    constexpr std::uint64_t kIdleFramesBeforeFree = 120;
    std::erase_if(runtime, [&](std::unique_ptr<RuntimeEntry>& entry) {
        if (frame - entry->lastUsedFrame < kIdleFramesBeforeFree) return false;
        for (auto it = runtimeByMesh.begin(); it != runtimeByMesh.end(); ++it) {
            if (it->second == entry.get()) {
                runtimeByMesh.erase(it);
                break;
            }
        }
        if (entry->gpu.vao) glDeleteVertexArrays(1, &entry->gpu.vao);
        if (entry->gpu.vbo) glDeleteBuffers(1, &entry->gpu.vbo);
        if (entry->gpu.ebo) glDeleteBuffers(1, &entry->gpu.ebo);
        return true;
    });
}

void Renderer::Impl::DrawParticles() {
    if (list.effects.empty()) return;
    const Quat facing = list.camera->GetTransform().Rotation();
    stats.drawCalls += particles.Draw(list.effects, list.viewProjection, facing * Vec3(1, 0, 0), facing * Vec3(0, 1, 0));
}

Renderer::Renderer() : _impl(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;  // GL objects are freed by DetachContext while it is current

void Renderer::AttachContext() {
    _impl->attached = true;
    _impl->broken = false;
}

void Renderer::DetachContext() {
    _impl->Release();
    _impl->attached = false;
}

bool Renderer::HasContext() const { return _impl->attached; }

void Renderer::SetShadowsSetting(std::function<bool()> allowed) { _impl->shadowsSetting = std::move(allowed); }

void Renderer::SetViewport(int width, int height) {
    _impl->width = std::max(1, width);
    _impl->height = std::max(1, height);
}

const Renderer::Stats& Renderer::LastFrameStats() const { return _impl->stats; }

void Renderer::Draw(Scene& scene) {
    Impl& impl = *_impl;
    if (!impl.attached || impl.broken) return;
    if (!impl.initialised) {
        impl.initialised = true;
        if (!impl.Initialise()) {
            impl.broken = true;
            return;
        }
    }
    impl.Render(scene);
}

}  // namespace platform
