#pragma once
// One frame's drawing as plain lists, built from the scene without any GL call, so what a
// frame draws, in which pass and order, can be checked headless; the renderer then hands the
// lists to GL. Every instance of the frame goes into one array, in the order the renderer
// uploads it: opaque built-in shapes (per shape, nearest first), opaque run-time meshes,
// transparent items (farthest first; opaque shapes the camera sees through among them), then
// the shadow casters (per shape). Particle effects with live particles come last, on top.
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/MeshRenderer.h"

namespace platform {

class Camera;
class DirectionalLight;
class ParticleEffect;
class Scene;

inline constexpr int kDrawShapeCount = static_cast<int>(BuiltinMesh::Plane) + 1;
// Side of the square shadow map in texels (the sun's view snaps to whole texels of it).
inline constexpr int kShadowMapSize = 512;

// One instance as the shaders read it: model matrix, colour, normal matrix, lit (0 or 1).
struct DrawInstance {
    float model[16];
    float colour[4];
    float normal[9];
    float lit;
};
static_assert(sizeof(DrawInstance) == 30 * sizeof(float));

// A run-time mesh ready to draw, as the list sees it: its bounds in local space. The renderer
// keeps the mesh's GPU buffers in a type of its own derived from this.
struct PreparedMesh {
    Vec3 boundsCentre{0.0f};
    float boundsRadius = 0.0f;
};

// What building a list needs besides the scene.
struct DrawListInput {
    int width = 1;  // framebuffer, pixels
    int height = 1;
    // Readies a run-time mesh (uploads it, say); null: it cannot be drawn.
    std::function<const PreparedMesh*(const std::shared_ptr<Mesh>&)> prepareMesh;
    // Asked only when the light casts shadows: whether they may be drawn this frame.
    std::function<bool()> shadowsAllowed;
};

struct DrawList {
    // A transparent item: a run of one instance of a built-in shape, or a run-time mesh.
    struct Blended {
        float depth;                 // view depth of its centre
        int shape;                   // BuiltinMesh value, or -1 for a run-time mesh
        const PreparedMesh* mesh;    // the run-time mesh, else null
        const MeshRenderer* source;
        DrawInstance instance;
    };

    // The view. Without a camera the frame is only cleared (to black) and the rest is empty.
    Camera* camera = nullptr;
    DirectionalLight* light = nullptr;
    Vec4 clearColour{0.0f, 0.0f, 0.0f, 1.0f};
    Mat4 view{1.0f};
    Mat4 viewProjection{1.0f};
    Vec3 eye{0.0f};
    bool shadows = false;           // the shadow pass runs
    Mat4 lightViewProjection{1.0f};

    // Every instance of the frame, in upload order (see above), with the renderer of each.
    std::vector<DrawInstance> instances;
    std::vector<const MeshRenderer*> sources;
    std::array<std::size_t, kDrawShapeCount> opaqueStart{};
    std::array<std::size_t, kDrawShapeCount> opaqueCount{};
    std::size_t runtimeStart = 0;
    std::vector<const PreparedMesh*> opaqueRuntime;  // one instance each, from runtimeStart
    std::size_t transparentStart = 0;
    std::vector<Blended> transparent;                // one instance each, from transparentStart
    std::array<std::size_t, kDrawShapeCount> casterStart{};
    std::array<std::size_t, kDrawShapeCount> casterCount{};
    std::vector<ParticleEffect*> effects;

    int objects = 0;     // mesh renderers in view
    int seeThrough = 0;  // opaque shapes drawn see-through between camera and target
    // The first renderer this frame whose mesh name is no built-in shape (it draws nothing).
    const MeshRenderer* unknownMesh = nullptr;

    // Kept between frames for their capacity.
    std::vector<MeshRenderer*> renderers;
    std::array<std::vector<std::pair<DrawInstance, const MeshRenderer*>>, kDrawShapeCount> opaque;
    std::array<std::vector<std::pair<float, std::uint32_t>>, kDrawShapeCount> opaqueOrder;
    std::vector<std::pair<DrawInstance, const MeshRenderer*>> runtime;
    std::array<std::vector<std::pair<DrawInstance, const MeshRenderer*>>, kDrawShapeCount> casters;
};

// Fills `list` for the scene's next frame: every active, enabled MeshRenderer seen through the
// first active Camera, lit by the first active DirectionalLight.
void BuildDrawList(Scene& scene, const DrawListInput& input, DrawList& list);

}  // namespace platform
