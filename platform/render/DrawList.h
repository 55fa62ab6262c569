#pragma once
// One frame's drawing as plain lists, built from the scene without any GL call, so what a
// frame draws, in which pass and order, can be checked headless; the renderer then hands the
// lists to GL. Every instance of the frame goes into one array, in the order the renderer
// uploads it: opaque built-in shapes (per shape, nearest first), opaque run-time meshes,
// transparent items (farthest first; opaque shapes the camera sees through among them), the
// shadow casters drawn this frame (per shape), then, on a frame that redraws it, the casters of
// the still map (per shape). Particle effects with live particles come last, on top.
//
// Shadow casters that have not moved for a while (walls, pillars) are drawn once into a map of
// all of them, the still map; each frame's map starts as a copy of its square of it, and only
// the casters that move are drawn over it. Both maps share one texel grid and depth range, fixed
// in the sun's frame, so the copy is texel for texel.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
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
// Frames a shadow caster must stand still before it goes into the still map.
inline constexpr int kShadowSettleFrames = 30;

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
    // The largest side of the still map in texels; a level wider than that, or 0, draws every
    // caster each frame.
    int maxStillMapSize = 2048;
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
    // The still map's part in this frame's shadow pass (see the top of this file).
    struct StillMap {
        bool on = false;      // this frame's map starts as a copy of its square of the still map
        bool redraw = false;  // the still map is drawn anew this frame, before the copy
        int width = 0;        // texels
        int height = 0;
        int offsetX = 0;      // this frame's square's lower left corner in the still map, texels
        int offsetY = 0;
        Mat4 viewProjection{1.0f};
        std::array<std::size_t, kDrawShapeCount> casterStart{};  // on a redraw frame
        std::array<std::size_t, kDrawShapeCount> casterCount{};
    } still;

    // Every instance of the frame, in upload order (see above), with the renderer of each.
    std::vector<DrawInstance> instances;
    std::vector<const MeshRenderer*> sources;
    std::array<std::size_t, kDrawShapeCount> opaqueStart{};
    std::array<std::size_t, kDrawShapeCount> opaqueCount{};
    // Shapes whose fog is taken per fragment this frame: planes, and any shape one of whose
    // instances in view is too large for the fog at its corners to stand for its inside.
    std::array<bool, kDrawShapeCount> fragmentFog{};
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
    std::array<std::vector<std::pair<DrawInstance, const MeshRenderer*>>, kDrawShapeCount> stillCasters;

    // What the shadow pass remembers of each caster, by renderer serial, between frames.
    struct CasterTrack {
        int shape = 0;
        Mat4 model{1.0f};
        std::uint64_t stillSince = 0;  // shadow frame from which it has not moved
        std::uint64_t seen = 0;        // last shadow frame it cast in
        bool moved = false;            // it has moved once: it stays out of the still map
        bool inStill = false;          // it is drawn in the still map
    };
    struct Candidate {
        Mat4 model;
        const Material* material;
        const MeshRenderer* source;
        int shape;
        Vec3 centre;   // bounding sphere, world
        float radius;
        CasterTrack* track;
    };
    std::unordered_map<std::uint64_t, CasterTrack> tracks;
    std::vector<Candidate> candidates;
    std::uint64_t shadowFrame = 0;
    bool stillValid = false;  // the still map holds exactly the casters marked inStill
    Vec3 stillDirection{0.0f};
    float stillReach = 0.0f;
    float stillEye = 0.0f;    // the sun's eye along its frame's z, fixed while the still map is
    float stillDepth = 0.0f;  // the depth range from that eye
    int stillMinX = 0;        // the still map's lower left corner on the sun's texel grid
    int stillMinY = 0;
};

// Fills `list` for the scene's next frame: every active, enabled MeshRenderer seen through the
// first active Camera, lit by the first active DirectionalLight.
void BuildDrawList(Scene& scene, const DrawListInput& input, DrawList& list);

// Forgets the still map (its texture is gone, say): the next frame with shadows draws it anew.
void ForgetStillMap(DrawList& list);

}  // namespace platform
