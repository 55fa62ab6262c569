// Drawing cost of a level-sized scene and of rebuilding a run-time mesh. The drawing
// benchmarks need a display: run them under xvfb-run -a -s "-screen 0 720x1280x24".
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

using namespace platform;

namespace {

constexpr int kGrid = 24;

// The window is created on the first call and then shared by every drawing benchmark. A failed
// creation is kept as null and not retried, so callers must test the result before using a GL
// context.
Window* SharedWindow() {
    static std::unique_ptr<Window> window = [] {
        WindowOptions options;
        // With vsync on, a frame could wait for the display's refresh and the timings would
        // measure that wait.
        options.vsync = false;
        std::string error;
        return Window::Create(options, error);
    }();
    return window.get();
}

// The mesh name doubles as the object's name. Position and scale are local to the parent; the
// pillars pass a null parent and give their place directly in world coordinates.
void AddBox(Scene& scene, Transform* parent, const char* mesh, Vec3 position, Vec3 scale,
            const std::shared_ptr<Material>& material) {
    SceneObject& o = scene.CreateObject(mesh, parent);
    o.GetTransform().SetLocalPosition(position);
    o.GetTransform().SetLocalScale(scale);
    auto& r = o.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.SetMaterial(material, "m");
}

// A maze-like level: a cell object per grid place with a floor tile and four walls, pillars
// around the outside, a light, and a camera either behind the player or over the whole maze.
void BuildLevel(Scene& scene, bool overview) {
    auto wall = std::make_shared<Material>(Material{Vec4(0.55f, 0.5f, 0.6f, 1), true, false});
    auto floor = std::make_shared<Material>(Material{Vec4(0.3f, 0.35f, 0.3f, 1), true, false});
    auto pillar = std::make_shared<Material>(Material{Vec4(0.6f, 0.4f, 0.3f, 1), true, false});
    SceneObject& container = scene.CreateObject("maze");
    for (int z = 0; z < kGrid; ++z) {
        for (int x = 0; x < kGrid; ++x) {
            SceneObject& cell = scene.CreateObject("cell", &container.GetTransform());
            cell.GetTransform().SetLocalPosition(Vec3(x, 0, z));
            Transform* c = &cell.GetTransform();
            // Each cell adds five boxes, so the grid holds 24 * 24 * 5 = 2880. Neighbours do not
            // share walls: the right wall of x = 3 and the left wall of x = 4 both stand at 3.5,
            // and both are submitted.
            AddBox(scene, c, "box", Vec3(0, -0.05f, 0), Vec3(1, 0.1f, 1), floor);
            AddBox(scene, c, "box", Vec3(-0.5f, 0.5f, 0), Vec3(0.1f, 1, 1.1f), wall);
            AddBox(scene, c, "box", Vec3(0.5f, 0.5f, 0), Vec3(0.1f, 1, 1.1f), wall);
            AddBox(scene, c, "box", Vec3(0, 0.5f, -0.5f), Vec3(1.1f, 1, 0.1f), wall);
            AddBox(scene, c, "box", Vec3(0, 0.5f, 0.5f), Vec3(1.1f, 1, 0.1f), wall);
        }
    }
    for (int i = 0; i < 24; ++i) {
        // The pillars stand 15 degrees apart on a circle of radius 16 about (12, 12); i = 6 gives
        // a quarter turn and lands at x = 12, z = 28.
        float angle = static_cast<float>(i) / 24.0f * 6.2831853f;
        Vec3 at(12 + std::cos(angle) * 16, 1.5f, 12 + std::sin(angle) * 16);
        AddBox(scene, nullptr, "cylinder", at, Vec3(1, 1.5f, 1), pillar);
    }
    SceneObject& light = scene.CreateObject("light");
    light.GetTransform().SetEulerAngles(Vec3(50, 30, 0));
    light.AddComponent<DirectionalLight>();
    SceneObject& camera = scene.CreateObject("camera");
    Vec3 player(12, 0, 12);
    Vec3 eye = overview ? Vec3(12, 30, -6) : player + Vec3(0, 7, -5);
    camera.GetTransform().SetPosition(eye);
    camera.GetTransform().LookAt(overview ? Vec3(12, 0, 10) : player);
    camera.AddComponent<Camera>();
}

// The window must come first, because the renderer attaches to its GL context. The static window
// also outlives the local renderer, so that context still exists at the detach.
void DrawLevel(benchmark::State& state, bool overview) {
    Window* window = SharedWindow();
    if (!window) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    Scene scene;
    BuildLevel(scene, overview);
    Renderer renderer;
    renderer.AttachContext();
    renderer.SetViewport(window->DrawableWidth(), window->DrawableHeight());
    // One untimed frame, finished before the loop, keeps first-draw work such as uploads out of
    // the measured frames.
    renderer.Draw(scene);
    glFinish();
    for (auto _ : state) {
        renderer.Draw(scene);
        glFinish();  // count the software rasteriser's work, not only the submission
    }
    state.counters["objects"] = renderer.LastFrameStats().objects;
    state.counters["drawCalls"] = renderer.LastFrameStats().drawCalls;
    renderer.DetachContext();
}

void BM_DrawLevelFollowView(benchmark::State& state) { DrawLevel(state, false); }
void BM_DrawLevelOverview(benchmark::State& state) { DrawLevel(state, true); }
// Wall-clock time is used because rasterising on other threads would not show in the calling
// thread's CPU time.
BENCHMARK(BM_DrawLevelFollowView)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawLevelOverview)->Unit(benchmark::kMillisecond)->UseRealTime();

// A view fan like the ghosts': a centre and 399 points on an arc, rebuilt every frame.
void BuildFan(Mesh& mesh, std::vector<Vec3>& vertices, std::vector<int>& triangles, float phase) {
    // The 399 arc points plus the centre make 400 vertices, and the 398 gaps between them make
    // 1194 indices. Both vectors belong to the caller, so after the first rebuild the resizes
    // reuse their storage.
    constexpr int kPoints = 399;
    vertices.resize(kPoints + 1);
    triangles.resize((kPoints - 1) * 3);
    vertices[0] = Vec3(0);
    for (int i = 0; i < kPoints; ++i) {
        // Dividing by kPoints - 1 puts points on both ends of the arc: before phase, i = 0 gives
        // -0.8 radians, i = 199 gives 0 and i = 398 gives 0.8.
        float a = -0.8f + 1.6f * static_cast<float>(i) / (kPoints - 1) + phase;
        // The reach ripples between 2.5 and 3.5. Phase shifts the ripple as well as the angle, so
        // successive rebuilds differ in shape and not just in rotation.
        float reach = 3.0f + 0.5f * std::sin(static_cast<float>(i) * 0.1f + phase);
        vertices[i + 1] = Vec3(std::sin(a) * reach, 0, std::cos(a) * reach);
    }
    // Arc point i sits at vertex i + 1, so the last triangle, i = 397, uses vertices 398 and 399.
    // Taken in this order, the edges' cross product points up +y, towards the camera in FanFrame.
    for (int i = 0; i < kPoints - 1; ++i) {
        triangles[i * 3] = 0;
        triangles[i * 3 + 1] = i + 1;
        triangles[i * 3 + 2] = i + 2;
    }
    mesh.SetVertices(vertices);
    mesh.SetTriangles(triangles);
    // Normals depend on both positions and indices, so this follows the two setters.
    mesh.RecalculateNormals();
}

void BM_RuntimeFanRebuild(benchmark::State& state) {
    Mesh mesh;
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    float phase = 0.0f;
    for (auto _ : state) {
        BuildFan(mesh, vertices, triangles, phase);
        phase += 0.01f;
        benchmark::DoNotOptimize(mesh.Normals().data());
    }
}
BENCHMARK(BM_RuntimeFanRebuild)->Unit(benchmark::kMicrosecond);

// Rebuild plus upload and draw of the fan into a tiny viewport; with withFan false the same
// frame without the fan, the fixed cost of a frame to subtract.
void FanFrame(benchmark::State& state, bool withFan) {
    Window* window = SharedWindow();
    if (!window) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    Scene scene;
    auto mesh = std::make_shared<Mesh>();
    auto& r = scene.CreateObject("fan").AddComponent<MeshRenderer>();
    r.SetMaterial(std::make_shared<Material>(Material{Vec4(1, 0, 0, 0.4f), false, true}));
    r.SetRuntimeMesh(mesh);
    // Only the renderer is switched off; the object, camera and viewport stay, which keeps the two
    // variants comparable.
    if (!withFan) r.SetEnabled(false);
    SceneObject& camera = scene.CreateObject("camera");
    camera.GetTransform().SetPosition(Vec3(0, 6, 0));
    // The small z offset keeps the view from being exactly vertical, where it would be parallel to
    // a +y up vector and leave the camera's roll undefined.
    camera.GetTransform().LookAt(Vec3(0, 0, 0.01f));
    camera.AddComponent<Camera>();
    Renderer renderer;
    renderer.AttachContext();
    // With just 64 pixels to fill, rebuild and upload weigh more than rasterising.
    renderer.SetViewport(8, 8);
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    float phase = 0.0f;
    for (auto _ : state) {
        // The renderer holds this same mesh, so rebuilding it in place is enough for the next draw
        // to use the new shape.
        if (withFan) BuildFan(*mesh, vertices, triangles, phase);
        phase += 0.01f;
        renderer.Draw(scene);
        glFinish();
    }
    renderer.DetachContext();
}
void BM_RuntimeFanRebuildAndDraw(benchmark::State& state) { FanFrame(state, true); }
void BM_FrameWithoutFan(benchmark::State& state) { FanFrame(state, false); }
BENCHMARK(BM_RuntimeFanRebuildAndDraw)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_FrameWithoutFan)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
