// Drawing tests; they need a display (the build runs them under xvfb-run when it can) and
// skip when no window can be opened.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <glm/trigonometric.hpp>

#include "platform/core/Scene.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/input/Pointer.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/DrawList.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/app/RunWindowed.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"

using namespace platform;

namespace {

using Rgb = std::array<int, 3>;

std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("hs_render_" + std::to_string(::getpid()) + "_" + name))
        .string();
}

// A captured frame, read back from the PNG the screenshot wrote (row 0 = top).
struct Picture {
    int width = 0;
    int height = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, stbi_image_free};
    Rgb At(int x, int yFromTop) const {
        const unsigned char* p = pixels.get() + (static_cast<std::size_t>(yFromTop) * width + x) * 3;
        return {p[0], p[1], p[2]};
    }
    Rgb Centre() const { return At(width / 2, height / 2); }
};

Picture Load(const std::string& path) {
    Picture picture;
    int channels = 0;
    picture.pixels.reset(stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3));
    return picture;
}

Rgb ToRgb(Vec3 c) {
    return {static_cast<int>(c.r * 255.0f + 0.5f), static_cast<int>(c.g * 255.0f + 0.5f),
            static_cast<int>(c.b * 255.0f + 0.5f)};
}

void ExpectColour(const Rgb& actual, const Rgb& expected) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 3) << "channel " << i;
}

MeshRenderer& AddShape(Scene& scene, const char* mesh, Vec3 position, Vec3 scale, Material material) {
    SceneObject& o = scene.CreateObject(mesh);
    o.GetTransform().SetPosition(position);
    o.GetTransform().SetLocalScale(scale);
    auto& r = o.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.SetMaterial(std::make_shared<Material>(material), "test");
    return r;
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowOptions options;
        options.width = 120;
        options.height = 200;
        options.vsync = false;
        std::string error;
        _window = Window::Create(options, error);
        if (!_window) GTEST_SKIP() << "no display to draw on (" << error << "); run under xvfb-run";
        _renderer.AttachContext();
        _renderer.SetViewport(_window->DrawableWidth(), _window->DrawableHeight());
        SceneObject& cameraObject = _scene.CreateObject("camera");
        cameraObject.GetTransform().SetPosition(Vec3(0, 0, -3));
        _camera = &cameraObject.AddComponent<Camera>();
        _camera->clearColour = Vec4(0.1f, 0.3f, 0.2f, 1.0f);
    }
    void TearDown() override {
        if (_window) _renderer.DetachContext();
    }
    // The camera 6 up looking straight down on a white floor, lit by a shadow-casting sun that
    // shines down and along +x.
    DirectionalLight& LookDownOnASunlitFloor() {
        _camera->clearColour = Vec4(0, 0, 0, 1);
        _camera->GetTransform().SetPosition(Vec3(0, 6, 0));
        _camera->GetTransform().SetEulerAngles(Vec3(90, 0, 0));
        SceneObject& sun = _scene.CreateObject("sun");
        sun.GetTransform().SetEulerAngles(Vec3(45, 90, 0));
        auto& light = sun.AddComponent<DirectionalLight>();
        light.intensity = 0.6f;
        light.ambient = Vec4(0.2f, 0.2f, 0.2f, 1.0f);
        light.shadows = true;
        light.shadowReach = 4.0f;
        AddShape(_scene, "plane", Vec3(0, 0, 0), Vec3(1), Material{Vec4(1, 1, 1, 1), true, false});
        return light;
    }
    Picture DrawAndCapture(const std::string& name) {
        _renderer.Draw(_scene);
        std::string path = TempPath(name + ".png");
        std::string error;
        EXPECT_TRUE(SaveScreenshot(path, &error)) << error;
        Picture picture = Load(path);
        std::filesystem::remove(path);
        EXPECT_EQ(picture.width, _window->DrawableWidth());
        return picture;
    }

    std::unique_ptr<Window> _window;
    Renderer _renderer;
    Scene _scene;
    Camera* _camera = nullptr;
};

}  // namespace

TEST_F(RenderTest, LitBoxShowsItsLitColourAgainstTheClearColour) {
    SceneObject& lightObject = _scene.CreateObject("light");  // shines along +z, onto the box's front
    auto& light = lightObject.AddComponent<DirectionalLight>();
    light.colour = Vec4(1.0f);
    light.intensity = 0.5f;
    light.ambient = Vec4(0.25f, 0.25f, 0.25f, 1.0f);
    AddShape(_scene, "box", Vec3(0), Vec3(1), Material{Vec4(0.4f, 0.2f, 0.6f, 1.0f), true, false});
    // A small unlit marker above the box shows the picture is the right way up.
    const Vec3 markerAt(0.0f, 1.1f, 0.0f);
    AddShape(_scene, "box", markerAt, Vec3(0.15f), Material{Vec4(1, 0, 0, 1), false, false});

    Picture picture = DrawAndCapture("lit");
    ASSERT_TRUE(picture.pixels);
    ExpectColour(picture.Centre(), ToRgb(Vec3(0.4f, 0.2f, 0.6f) * 0.75f));
    ExpectColour(picture.At(1, 1), ToRgb(Vec3(0.1f, 0.3f, 0.2f)));
    ExpectColour(picture.At(picture.width - 2, picture.height - 2), ToRgb(Vec3(0.1f, 0.3f, 0.2f)));
    Vec3 marker = _camera->WorldToScreenPoint(markerAt - Vec3(0, 0, 0.075f),
                                              Vec2(picture.width, picture.height));
    ExpectColour(picture.At(static_cast<int>(marker.x), picture.height - 1 - static_cast<int>(marker.y)),
                 Rgb{255, 0, 0});
    EXPECT_EQ(_renderer.LastFrameStats().objects, 2);
    EXPECT_EQ(_renderer.LastFrameStats().drawCalls, 1);  // both boxes in one batch
}

TEST_F(RenderTest, TransparentObjectsBlendOverOpaqueOnesFarthestFirst) {
    _camera->clearColour = Vec4(0, 0, 0, 1);
    // Scene order deliberately nearest first and the opaque wall last.
    AddShape(_scene, "box", Vec3(0, 0, 0), Vec3(1, 1, 0.1f), Material{Vec4(0, 1, 0, 0.5f), false, true});
    AddShape(_scene, "box", Vec3(0, 0, 1), Vec3(1, 1, 0.1f), Material{Vec4(0, 0, 1, 0.5f), false, true});
    AddShape(_scene, "box", Vec3(0, 0, 3), Vec3(10, 10, 0.1f), Material{Vec4(1, 0, 0, 1), false, false});

    Picture picture = DrawAndCapture("transparent");
    ASSERT_TRUE(picture.pixels);
    // red, then blue over it, then green over both
    ExpectColour(picture.Centre(), ToRgb(Vec3(0.25f, 0.5f, 0.25f)));
    EXPECT_EQ(_renderer.LastFrameStats().transparent, 2);
}

TEST_F(RenderTest, ShapesBetweenTheCameraAndItsTargetAreSeeThroughAndNothingElse) {
    _camera->clearColour = Vec4(0, 0, 0, 1);
    // The target stands behind a pillar; its own body, a neighbour beside the line and the
    // floor under it stay opaque.
    SceneObject& target = _scene.CreateObject("target");
    target.GetTransform().SetPosition(Vec3(0, 0, 3));
    MeshRenderer& body = AddShape(_scene, "sphere", Vec3(0, 0, 3), Vec3(1.2f), Material{Vec4(1, 0, 0, 1), false, false});
    body.Object().GetTransform().SetParent(&target.GetTransform());
    AddShape(_scene, "cylinder", Vec3(0, 0, 0.5f), Vec3(0.6f), Material{Vec4(0, 0, 1, 1), false, false});
    AddShape(_scene, "box", Vec3(1.5f, 0, 0.5f), Vec3(0.6f), Material{Vec4(0, 1, 0, 1), false, false});
    AddShape(_scene, "plane", Vec3(0, -0.7f, 3), Vec3(1), Material{Vec4(1, 1, 1, 1), false, false});

    _camera->seeThrough = &target.GetTransform();
    _camera->seeThroughHeight = 0.0f;
    _camera->seeThroughAlpha = 0.25f;
    Picture picture = DrawAndCapture("see-through");
    ASSERT_TRUE(picture.pixels);
    EXPECT_EQ(_renderer.LastFrameStats().seeThrough, 1);
    // The red body shows through the blue pillar.
    ExpectColour(picture.Centre(), ToRgb(Vec3(0.75f, 0.0f, 0.25f)));

    _camera->seeThrough = nullptr;
    Picture hidden = DrawAndCapture("hidden");
    ASSERT_TRUE(hidden.pixels);
    EXPECT_EQ(_renderer.LastFrameStats().seeThrough, 0);
    ExpectColour(hidden.Centre(), ToRgb(Vec3(0, 0, 1)));
}

TEST_F(RenderTest, TheSunsShadowDarkensTheFloorUnderAShapeUnlessShadowsAreOff) {
    LookDownOnASunlitFloor();
    // A small roof 2 units up over x -2 ... -1: its shadow falls on the floor over x 0 ... 1.
    AddShape(_scene, "box", Vec3(-1.5f, 2.0f, 0), Vec3(1.0f, 0.1f, 1.0f), Material{Vec4(1, 1, 1, 1), true, false});
    // Floor points at x = 0.5 (in the shadow) and x = -0.5 (in the sun) on the screen: the
    // camera 6 up sees tan(30 deg) * 6 * aspect to each side.
    auto floorAt = [](const Picture& p, float x) {
        const float halfWidth = std::tan(glm::radians(30.0f)) * 6.0f * static_cast<float>(p.width) / p.height;
        return p.At(p.width / 2 + static_cast<int>(x / halfWidth * p.width / 2), p.height / 2);
    };
    const Rgb sunny = ToRgb(Vec3(0.2f + 0.6f * std::sqrt(0.5f)));

    Picture lit = DrawAndCapture("shadow");
    ASSERT_TRUE(lit.pixels);
    EXPECT_EQ(_renderer.LastFrameStats().shadowPasses, 1);
    ExpectColour(floorAt(lit, -0.5f), sunny);
    ExpectColour(floorAt(lit, 0.5f), ToRgb(Vec3(0.2f)));

    // The player's setting turns them off at the next frame; the floor is lit everywhere.
    bool allowed = false;
    _renderer.SetShadowsSetting([&allowed] { return allowed; });
    Picture off = DrawAndCapture("no-shadow");
    ASSERT_TRUE(off.pixels);
    EXPECT_EQ(_renderer.LastFrameStats().shadowPasses, 0);
    ExpectColour(floorAt(off, 0.5f), sunny);
}

// The shadow's edge is soft: it fades from shade to sun over about one texel of the shadow map,
// neither cut hard at a pixel nor smeared wide.
TEST_F(RenderTest, AShadowsEdgeFadesOverAboutOneTexelOfTheShadowMap) {
    // A square of 80 units over 512 texels: a texel is 0.156 units, about 4.5 pixels here.
    LookDownOnASunlitFloor().shadowReach = 40.0f;
    AddShape(_scene, "box", Vec3(-1.5f, 2.0f, 0), Vec3(1.0f, 0.1f, 1.0f), Material{Vec4(1, 1, 1, 1), true, false});
    Picture p = DrawAndCapture("edge");
    ASSERT_TRUE(p.pixels);
    const int sunny = ToRgb(Vec3(0.2f + 0.6f * std::sqrt(0.5f)))[0];
    const int shaded = ToRgb(Vec3(0.2f))[0];
    // Across the shadow's edge at x = 0, along the middle row: from x = -0.5 to 0.5.
    int between = 0;
    int seenSunny = 0;
    int seenShaded = 0;
    for (float x = -0.5f; x <= 0.5f; x += 0.01f) {
        const Vec3 s = _camera->WorldToScreenPoint(Vec3(x, 0, 0), Vec2(p.width, p.height));
        const int red = p.At(static_cast<int>(s.x), p.height / 2)[0];
        seenSunny += std::abs(red - sunny) <= 3 ? 1 : 0;
        seenShaded += std::abs(red - shaded) <= 3 ? 1 : 0;
    }
    for (int x = 0; x < p.width; ++x) {
        const int red = p.At(x, p.height / 2)[0];
        between += red > shaded + 4 && red < sunny - 4 ? 1 : 0;
    }
    EXPECT_GT(seenSunny, 0);
    EXPECT_GT(seenShaded, 0);
    // Two edges cross the row (x = 0 and x = 1): each fades over a few pixels.
    EXPECT_GE(between, 4);
    EXPECT_LE(between, 16);
}

TEST_F(RenderTest, ShadowsDrawnFromTheStillMapMatchTheFirstFramesAndLeaveWithACasterThatMoves) {
    LookDownOnASunlitFloor();
    // The roof over x -2 ... -1 shadows the floor over x 0 ... 1 (as in the test above).
    MeshRenderer& roof =
        AddShape(_scene, "box", Vec3(-1.5f, 2.0f, 0), Vec3(1.0f, 0.1f, 1.0f), Material{Vec4(1, 1, 1, 1), true, false});
    auto at = [this](const Picture& p, Vec3 world) {
        const Vec3 s = _camera->WorldToScreenPoint(world, Vec2(p.width, p.height));
        return p.At(static_cast<int>(s.x), p.height - 1 - static_cast<int>(s.y));
    };
    const Rgb sunny = ToRgb(Vec3(0.2f + 0.6f * std::sqrt(0.5f)));
    const Rgb shaded = ToRgb(Vec3(0.2f));

    Picture first = DrawAndCapture("first");  // every caster drawn this frame
    ASSERT_TRUE(first.pixels);
    int stillDraws = 0;
    for (int i = 0; i < kShadowSettleFrames; ++i) {
        _renderer.Draw(_scene);
        stillDraws += _renderer.LastFrameStats().stillMapDraws;
    }
    EXPECT_EQ(stillDraws, 1);
    Picture settled = DrawAndCapture("settled");  // the roof's shadow copied from the still map
    ASSERT_TRUE(settled.pixels);
    EXPECT_EQ(_renderer.LastFrameStats().stillMapDraws, 0);
    int differing = 0;
    for (int y = 0; y < first.height; ++y)
        for (int x = 0; x < first.width; ++x) differing += first.At(x, y) != settled.At(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);
    ExpectColour(at(settled, Vec3(0.5f, 0, 0)), shaded);
    ExpectColour(at(settled, Vec3(-0.5f, 0, 0)), sunny);
    ExpectColour(at(settled, Vec3(-1.5f, 2.05f, 0)), sunny);  // the roof's top does not shadow itself

    // The roof moves 2.5 along z: its old shadow goes with it from the very next frame (the
    // still map held only the roof, so none is left to copy from).
    roof.Object().GetTransform().SetPosition(Vec3(-1.5f, 2.0f, 2.5f));
    Picture moved = DrawAndCapture("moved");
    ASSERT_TRUE(moved.pixels);
    EXPECT_EQ(_renderer.LastFrameStats().stillMapDraws, 0);
    ExpectColour(at(moved, Vec3(0.5f, 0, 0)), sunny);
    ExpectColour(at(moved, Vec3(0.5f, 0, 2.5f)), shaded);
}

TEST_F(RenderTest, WithShadowsABoxFaceShowsTheSunOnlyWhenTheSunIsInFrontOfIt) {
    SceneObject& lightObject = _scene.CreateObject("light");
    auto& light = lightObject.AddComponent<DirectionalLight>();
    light.intensity = 0.5f;
    light.ambient = Vec4(0.25f, 0.25f, 0.25f, 1.0f);
    light.shadows = true;
    const Vec3 colour(0.4f, 0.2f, 0.6f);
    AddShape(_scene, "box", Vec3(0), Vec3(1), Material{Vec4(colour, 1.0f), true, false});
    struct Case {
        const char* name;
        float yaw;   // the light's heading: 0 travels along +z onto the face the camera sees
        float lit;   // share of the light on that face
    };
    for (const Case& c : {Case{"sun in front", 0.0f, 1.0f}, Case{"sun behind", 180.0f, 0.0f}}) {
        SCOPED_TRACE(c.name);
        lightObject.GetTransform().SetEulerAngles(Vec3(0, c.yaw, 0));
        Picture picture = DrawAndCapture("faces");
        ASSERT_TRUE(picture.pixels);
        EXPECT_EQ(_renderer.LastFrameStats().shadowPasses, 1);
        ExpectColour(picture.Centre(), ToRgb(colour * (0.25f + 0.5f * c.lit)));
    }
}

TEST_F(RenderTest, FarShapesFadeIntoTheClearColour) {
    _camera->clearColour = Vec4(0.2f, 0.4f, 0.8f, 1);
    _camera->fogStart = 2.0f;
    _camera->fogEnd = 4.0f;
    // Its face 3 units from the camera: half way into the fog.
    AddShape(_scene, "box", Vec3(0, 0, 0.05f), Vec3(10, 10, 0.1f), Material{Vec4(1, 1, 1, 1), false, false});
    Picture half = DrawAndCapture("fog");
    ASSERT_TRUE(half.pixels);
    ExpectColour(half.Centre(), ToRgb(Vec3(0.6f, 0.7f, 0.9f)));
    _camera->fogEnd = 2.5f;
    Picture gone = DrawAndCapture("fogged");
    ExpectColour(gone.Centre(), ToRgb(Vec3(0.2f, 0.4f, 0.8f)));
}

TEST_F(RenderTest, RuntimeMeshIsDrawnRebuiltAndSkippedWhenBroken) {
    _camera->clearColour = Vec4(0, 0, 0, 1);
    auto mesh = std::make_shared<Mesh>();
    auto square = [&](float x0, float x1) {
        std::vector<Vec3> vertices{{x0, -0.3f, 0}, {x0, 0.3f, 0}, {x1, 0.3f, 0}, {x1, -0.3f, 0}};
        std::vector<int> triangles{0, 1, 2, 0, 2, 3};
        mesh->SetVertices(vertices);
        mesh->SetTriangles(triangles);
        mesh->RecalculateNormals();
    };
    square(-0.3f, 0.3f);
    MeshRenderer& r = AddShape(_scene, "box", Vec3(0), Vec3(1), Material{Vec4(1, 1, 0, 1), false, false});
    r.SetRuntimeMesh(mesh);

    ExpectColour(DrawAndCapture("fan1").Centre(), Rgb{255, 255, 0});
    square(0.2f, 0.4f);  // same size, moved off the centre
    ExpectColour(DrawAndCapture("fan2").Centre(), Rgb{0, 0, 0});
    square(-0.3f, 0.3f);
    std::vector<int> broken{0, 1, 9};
    mesh->SetTriangles(broken);
    ExpectColour(DrawAndCapture("fan3").Centre(), Rgb{0, 0, 0});
    EXPECT_EQ(_renderer.LastFrameStats().objects, 0);
}

TEST_F(RenderTest, ParticlesShowAsSoftDotsWithABrightCoreFadingIntoWhatIsBehindThem) {
    _camera->clearColour = Vec4(0, 0, 0.2f, 1);
    SceneObject& fx = _scene.CreateObject("fx");
    auto& effect = fx.AddComponent<ParticleEffect>();
    effect.Clear();
    effect.emissionRate = 0.0f;
    effect.startSpeed = {0, 0};
    effect.startSize = {1.0f, 1.0f};
    effect.lifetime = {10, 10};
    effect.burstTimes = {0.0f};
    effect.burstCounts = {1.0f};
    effect.SetMaterial(std::make_shared<Material>(Material{Vec4(1, 0, 0, 1), false, true}), "glow");
    effect.Play();
    effect.Simulate(0.01f);
    ASSERT_EQ(effect.ParticleCount(), 1);

    Picture picture = DrawAndCapture("particles");
    ASSERT_TRUE(picture.pixels);
    const Vec2 size(picture.width, picture.height);
    auto at = [&](float worldX) {
        const Vec3 p = _camera->WorldToScreenPoint(Vec3(worldX, 0, 0), size);
        return picture.At(static_cast<int>(p.x), picture.height / 2);
    };
    // The core is red turning white-hot and covers the background; a third of the way out it
    // is plain red; near the rim the background shows through; the corners are untouched.
    const Rgb centre = picture.Centre();
    EXPECT_GT(centre[0], 245);
    EXPECT_GT(centre[1], 100);
    const Rgb third = at(0.17f);
    EXPECT_GT(third[0], 240);
    EXPECT_LT(third[1], 60);
    const Rgb rim = at(0.45f);
    EXPECT_LT(rim[0], 60);
    EXPECT_GT(rim[2], 30);
    ExpectColour(picture.At(1, 1), Rgb{0, 0, 51});
    EXPECT_EQ(_renderer.LastFrameStats().drawCalls, 1);

    effect.SetMaterial(nullptr);  // no material: nothing drawn
    ExpectColour(DrawAndCapture("particles2").Centre(), Rgb{0, 0, 51});
}

namespace {

// Counts frames and remembers what the pointer showed on the first one.
class FrameProbe : public Component {
public:
    int frames = 0;
    bool pressSeenOnFirstFrame = false;
    void OnFrame() override {
        if (frames++ == 0) pressSeenOnFirstFrame = GetScene().Service<Pointer>().WentDown();
    }
};

}  // namespace

TEST(RunWindowed, RunsTheFramesAskedFeedsTheScriptAndWritesTheScreenshot) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (DISPLAY unset); run under xvfb-run";
    Scene scene;
    auto& probe = scene.CreateObject("probe").AddComponent<FrameProbe>();
    SceneObject& cameraObject = scene.CreateObject("camera");
    cameraObject.AddComponent<Camera>().clearColour = Vec4(0, 0, 1, 1);

    WindowedOptions options;
    options.width = 90;
    options.height = 160;
    options.fixedDt = 1.0f / 60.0f;
    options.frames = 3;
    options.screenshotFrame = 2;
    options.screenshotPath = TempPath("run.png");
    options.script = {{0.0, PointerScriptEntry::Down, Vec2(10, 10), true}};
    int drawnCallbacks = 0;
    options.onFrameDrawn = [&](Scene&, Window&) { ++drawnCallbacks; };

    int status = RunWindowed(scene, options);
    if (status == kWindowedNoDisplay) GTEST_SKIP() << "no window could be opened";
    EXPECT_EQ(status, kWindowedOk);
    EXPECT_EQ(probe.frames, 3);
    EXPECT_EQ(drawnCallbacks, 3);
    EXPECT_TRUE(probe.pressSeenOnFirstFrame);
    Picture picture = Load(options.screenshotPath);
    ASSERT_TRUE(picture.pixels);
    EXPECT_EQ(picture.width, 90);
    ExpectColour(picture.Centre(), Rgb{0, 0, 255});
    std::filesystem::remove(options.screenshotPath);
}

// Losing the focus ends the press for good: a press still queued in the same pump is released
// with it, and the next finger, whatever its id, drives the pointer again although the lost
// finger's release never arrives.
TEST(WindowFocus, LosingTheFocusReleasesThePointerAndFreesTheFingerSlot) {
    WindowOptions windowOptions;
    windowOptions.width = 90;
    windowOptions.height = 160;
    windowOptions.vsync = false;
    std::string error;
    std::unique_ptr<Window> window = Window::Create(windowOptions, error);
    if (!window) GTEST_SKIP() << "no display (" << error << "); run under xvfb-run";
    Pointer pointer;
    window->Pump(&pointer);  // whatever the window system sent on opening
    pointer.Poll();
    auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };
    auto finger = [](SDL_FingerID id) {
        SDL_Event e{};
        e.type = SDL_FINGERDOWN;
        e.tfinger.fingerId = id;
        e.tfinger.x = 0.5f;
        e.tfinger.y = 0.5f;
        return e;
    };
    auto windowEvent = [](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    };

    push(finger(1));
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_TRUE(window->Pump(&pointer).focusLost);
    pointer.Poll();
    EXPECT_TRUE(pointer.WentDown());
    EXPECT_FALSE(pointer.Held());

    push(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    push(finger(2));
    EXPECT_TRUE(window->Pump(&pointer).focusGained);
    pointer.Poll();
    EXPECT_TRUE(pointer.WentDown());
    EXPECT_TRUE(pointer.Held());
}

namespace {

// Sends the window to the background during its second frame.
class FocusLoser : public Component {
public:
    int frames = 0;
    void OnFrame() override {
        if (++frames != 2) return;
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&e);
    }
};

}  // namespace

// The game hears of each loss of focus once, before the frames stop, and runs on when the
// window is back.
TEST(RunWindowed, TellsOfEachFocusLossOnceBeforeTheFramesStop) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (DISPLAY unset); run under xvfb-run";
    Scene scene;
    auto& loser = scene.CreateObject("loser").AddComponent<FocusLoser>();
    WindowedOptions options;
    options.width = 90;
    options.height = 160;
    options.fixedDt = 1.0f / 60.0f;
    options.frames = 4;
    int losses = 0;
    int framesAtLoss = -1;
    options.onFocusLost = [&](Scene&) {
        ++losses;
        framesAtLoss = loser.frames;
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        SDL_PushEvent(&e);
    };
    int status = RunWindowed(scene, options);
    if (status == kWindowedNoDisplay) GTEST_SKIP() << "no window could be opened";
    EXPECT_EQ(status, kWindowedOk);
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(framesAtLoss, 2);
    EXPECT_EQ(loser.frames, 4);
}
