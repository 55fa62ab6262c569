#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/DrawList.h"
#include "platform/render/MeshRenderer.h"

using namespace platform;

namespace {

// The list keeps its starts and counts per built-in shape in arrays indexed by these values.
constexpr int kBox = static_cast<int>(BuiltinMesh::Box);
constexpr int kSphere = static_cast<int>(BuiltinMesh::Sphere);
constexpr int kCylinder = static_cast<int>(BuiltinMesh::Cylinder);
constexpr int kPlane = static_cast<int>(BuiltinMesh::Plane);

// A camera at z = -3 looking along +z, as the drawing tests frame their shapes.
class DrawListTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneObject& cameraObject = scene.CreateObject("camera");
        cameraObject.GetTransform().SetPosition(Vec3(0, 0, -3));
        camera = &cameraObject.AddComponent<Camera>();
    }

    // The mesh name is passed on unchecked, so a test can also ask for a shape that does not
    // exist. Each renderer gets its own copy of the material.
    MeshRenderer& Add(const char* name, const char* mesh, Vec3 at, Material material = {}) {
        SceneObject& o = scene.CreateObject(name);
        o.GetTransform().SetPosition(at);
        auto& r = o.AddComponent<MeshRenderer>();
        r.mesh = mesh;
        r.SetMaterial(std::make_shared<Material>(material), name);
        return r;
    }

    // The names of the renderers of `count` instances from `first`, in list order.
    std::vector<std::string> Names(std::size_t first, std::size_t count) const {
        std::vector<std::string> names;
        // Sources runs parallel to instances, so an index into one also names the other. The range
        // must lie inside the list, since the index is not checked.
        for (std::size_t i = first; i < first + count; ++i) names.push_back(list.sources[i]->Object().Name());
        return names;
    }
    std::vector<std::string> Opaque(int shape) const { return Names(list.opaqueStart[shape], list.opaqueCount[shape]); }
    std::vector<std::string> Casters(int shape) const { return Names(list.casterStart[shape], list.casterCount[shape]); }
    std::vector<std::string> Transparent() const { return Names(list.transparentStart, list.transparent.size()); }

    Scene scene;
    // Points at the component held by the scene's camera object; tests change its settings through
    // it before building.
    Camera* camera = nullptr;
    DrawListInput input;
    DrawList list;
};

// Half-transparent blue, lit, with the transparent flag set; that flag sends a shape to the
// transparent range.
const Material kGlass{Vec4(0, 0, 1, 0.5f), true, true};

}  // namespace

// The shapes are added out of drawing order, so an unsorted list would fail. From the camera at z
// = -3 the boxes lie 3 and 5 away, and the transparent shapes about 11, 4.3 and 3.5.
TEST_F(DrawListTest, OpaqueShapesGoNearestFirstAndTransparentOnesFarthestFirstWithTheSeeThroughOnesAmongThem) {
    Add("far box", "box", Vec3(0, 0, 2));
    Add("near box", "box", Vec3(0, 0, 0));
    Add("floor", "plane", Vec3(0, -1, 2));
    Add("near glass", "sphere", Vec3(-0.5f, 0, 0.5f), kGlass);
    Add("far glass", "sphere", Vec3(-0.5f, 0, 8), kGlass);
    Add("behind the camera", "box", Vec3(0, 0, -20));
    Add("misnamed", "teapot", Vec3(0, 0, 1));
    // The pillar stands between the camera and the target, whose own body stays opaque.
    SceneObject& target = scene.CreateObject("target");
    target.GetTransform().SetPosition(Vec3(3, 0, 5));
    Add("body", "sphere", Vec3(3, 0, 5)).Object().GetTransform().SetParent(&target.GetTransform());
    // Exactly half way along the line from the camera at (0, 0, -3) to the target at (3, 0, 5).
    // Its distance falls between the two glass spheres, so it must be sorted among them and not
    // put before or after them.
    Add("pillar", "cylinder", Vec3(1.5f, 0, 1));
    camera->seeThrough = &target.GetTransform();
    camera->seeThroughHeight = 0.0f;
    camera->seeThroughAlpha = 0.25f;

    BuildDrawList(scene, input, list);

    EXPECT_EQ(Opaque(kBox), (std::vector<std::string>{"near box", "far box"}));
    EXPECT_EQ(Opaque(kPlane), (std::vector<std::string>{"floor"}));
    EXPECT_EQ(Opaque(kSphere), (std::vector<std::string>{"body"}));
    EXPECT_EQ(Opaque(kCylinder), (std::vector<std::string>{}));
    EXPECT_EQ(Transparent(), (std::vector<std::string>{"far glass", "pillar", "near glass"}));
    // Second in the transparent range, hence the + 1. Its alpha is the camera's 0.25, not that of
    // its material.
    const DrawInstance& pillar = list.instances[list.transparentStart + 1];
    EXPECT_FLOAT_EQ(pillar.colour[3], 0.25f);
    EXPECT_EQ(list.transparent[1].shape, kCylinder);
    EXPECT_EQ(list.seeThrough, 1);
    EXPECT_EQ(list.objects, 7);
    ASSERT_NE(list.unknownMesh, nullptr);
    EXPECT_EQ(list.unknownMesh->Object().Name(), "misnamed");
    EXPECT_FALSE(list.shadows);
    EXPECT_EQ(list.instances.size(), list.sources.size());
    // Nine renderers were added; the one behind the camera and the misnamed one get no instance.
    // That leaves two boxes, the floor, the body and three transparent shapes. Without a light
    // there are no casters to add.
    EXPECT_EQ(list.instances.size(), 7u);
}

TEST_F(DrawListTest, ShadowCastersAreTheOpaqueShapesInTheSunsSquareSaveFloorsWhenShadowsMayBeDrawn) {
    SceneObject& sun = scene.CreateObject("sun");
    sun.GetTransform().SetEulerAngles(Vec3(60, 0, 0));
    auto& light = sun.AddComponent<DirectionalLight>();
    light.shadowReach = 4.0f;
    Add("wall", "box", Vec3(0, 0, 1));
    Add("overhead", "box", Vec3(0, 3, 0));  // out of view, but it shadows the floor
    Add("far wall", "box", Vec3(0, 0, 60));  // outside the sun's square
    Add("floor", "plane", Vec3(0, -1, 0));
    Add("glass", "sphere", Vec3(0, 0, 2), kGlass);
    // From the camera the overhead box is 45 degrees up, so 65 degrees off this view axis, while
    // the wall and the floor stay in view.
    camera->GetTransform().SetEulerAngles(Vec3(20, 0, 0));  // looking down at the floor

    struct Case {
        const char* name;
        bool castsShadows;
        bool allowed;
        std::vector<std::string> casters;
    };
    const Case cases[] = {
        {"shadows on", true, true, {"wall", "overhead"}},
        {"turned off by the setting", true, false, {}},
        {"a light without shadows", false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        light.shadows = c.castsShadows;
        int asked = 0;
        // Captures the case and the counter of this pass by reference, so it has to be replaced
        // before each build.
        input.shadowsAllowed = [&] {
            ++asked;
            return c.allowed;
        };
        BuildDrawList(scene, input, list);
        EXPECT_EQ(list.shadows, c.castsShadows && c.allowed);
        EXPECT_EQ(asked, c.castsShadows ? 1 : 0) << "the setting is asked only for a light with shadows";
        // The view and the sun's square choose separately: the overhead box casts without being
        // drawn, and the far wall is drawn without casting.
        EXPECT_EQ(Casters(kBox), c.casters);
        EXPECT_EQ(list.casterCount[kPlane], 0u);
        EXPECT_EQ(list.casterCount[kSphere], 0u);
        EXPECT_EQ(Opaque(kBox), (std::vector<std::string>{"wall", "far wall"}));
    }
}

TEST_F(DrawListTest, RunTimeMeshesParticlesAndAFrameWithoutACamera) {
    auto fan = std::make_shared<Mesh>();
    // As empty as the fan; what makes it broken is the null that prepareMesh returns for it below.
    auto broken = std::make_shared<Mesh>();
    Add("fan", "box", Vec3(0, 0, 1)).SetRuntimeMesh(fan);
    Add("broken", "box", Vec3(0, 0, 1)).SetRuntimeMesh(broken);
    Add("glass fan", "box", Vec3(0, 0, 2), kGlass).SetRuntimeMesh(fan);
    PreparedMesh prepared;
    prepared.boundsRadius = 1.0f;
    std::vector<const Mesh*> asked;
    // A null result means the mesh cannot be drawn, and its renderer is left out of the list.
    input.prepareMesh = [&](const std::shared_ptr<Mesh>& mesh) -> const PreparedMesh* {
        asked.push_back(mesh.get());
        return mesh == fan ? &prepared : nullptr;
    };
    SceneObject& fx = scene.CreateObject("sparks");
    auto& sparks = fx.AddComponent<ParticleEffect>();
    // Cleared and set to no steady emission, the effect holds exactly the one particle of the
    // burst at time 0, which lives 10 seconds and so outlasts the 0.01 step.
    sparks.Clear();
    sparks.emissionRate = 0.0f;
    sparks.lifetime = {10, 10};
    sparks.burstTimes = {0.0f};
    sparks.burstCounts = {1.0f};
    sparks.Play();
    sparks.Simulate(0.01f);
    ASSERT_EQ(sparks.ParticleCount(), 1);
    // Has no particles, so it must not appear among the effects.
    scene.CreateObject("idle").AddComponent<ParticleEffect>().Clear();

    BuildDrawList(scene, input, list);
    // Asked once per renderer in scene order, so the shared fan is asked for twice.
    EXPECT_EQ(asked, (std::vector<const Mesh*>{fan.get(), broken.get(), fan.get()}));
    EXPECT_EQ(list.opaqueRuntime, (std::vector<const PreparedMesh*>{&prepared}));
    EXPECT_EQ(Names(list.runtimeStart, 1), (std::vector<std::string>{"fan"}));
    ASSERT_EQ(list.transparent.size(), 1u);
    EXPECT_EQ(list.transparent[0].mesh, &prepared);
    // The glass fan also names "box", but the run-time mesh wins: no built-in shape, and the
    // prepared mesh instead.
    EXPECT_EQ(list.transparent[0].shape, -1);
    EXPECT_EQ(list.effects, (std::vector<ParticleEffect*>{&sparks}));

    // Without a camera nothing is drawn: the frame is cleared to black.
    camera->SetEnabled(false);
    // Built into the list filled above, so anything kept from the previous frame would show up
    // here.
    BuildDrawList(scene, input, list);
    EXPECT_EQ(list.camera, nullptr);
    EXPECT_EQ(list.clearColour, Vec4(0, 0, 0, 1));
    EXPECT_TRUE(list.instances.empty());
    EXPECT_TRUE(list.transparent.empty());
    EXPECT_TRUE(list.effects.empty());
}

namespace {

// A sun with shadows over a wall, a ghost and a floor, seen from above.
class StillShadowTest : public DrawListTest {
protected:
    void SetUp() override {
        DrawListTest::SetUp();
        sun = &scene.CreateObject("sun");
        sun->GetTransform().SetEulerAngles(Vec3(50, 30, 0));
        light = &sun->AddComponent<DirectionalLight>();
        light->shadows = true;
        light->shadowReach = 4.0f;
        wall = &Add("wall", "box", Vec3(0, 0.5f, 0)).Object();
        ghost = &Add("ghost", "sphere", Vec3(1, 0.5f, 0)).Object();
        Add("floor", "plane", Vec3(0, 0, 0));
        camera->GetTransform().SetPosition(Vec3(0, 6, -3));
        camera->GetTransform().SetEulerAngles(Vec3(60, 0, 0));
    }

    // Builds `frames` frames; returns how many of them drew the still map.
    int Frames(int frames) {
        int redraws = 0;
        for (int i = 0; i < frames; ++i) {
            BuildDrawList(scene, input, list);
            redraws += list.still.redraw ? 1 : 0;
        }
        return redraws;
    }
    std::vector<std::string> Still(int shape) const {
        return Names(list.still.casterStart[shape], list.still.casterCount[shape]);
    }
    using NameList = std::vector<std::string>;

    SceneObject* sun = nullptr;
    DirectionalLight* light = nullptr;
    SceneObject* wall = nullptr;
    SceneObject* ghost = nullptr;
};

// Where a world point lands in a sun's map: texel coordinates (x, y) and depth.
Vec3 MapPoint(const Mat4& viewProjection, int width, int height, const Vec3& p) {
    const Vec4 clip = viewProjection * Vec4(p, 1.0f);
    return Vec3((clip.x * 0.5f + 0.5f) * static_cast<float>(width), (clip.y * 0.5f + 0.5f) * static_cast<float>(height),
                clip.z * 0.5f + 0.5f);
}

}  // namespace

TEST_F(StillShadowTest, CastersThatStandStillAreDrawnOnceAndOnesThatMoveOrGoAreTakenOutOfIt) {
    // Until they have settled, every caster is drawn each frame.
    EXPECT_EQ(Frames(kShadowSettleFrames), 0);
    EXPECT_FALSE(list.still.on);
    EXPECT_EQ(Casters(kBox), NameList{"wall"});
    EXPECT_EQ(Casters(kSphere), NameList{"ghost"});

    EXPECT_EQ(Frames(1), 1);
    EXPECT_TRUE(list.still.on);
    EXPECT_EQ(Still(kBox), NameList{"wall"});
    EXPECT_EQ(Still(kSphere), NameList{"ghost"});
    EXPECT_EQ(list.casterCount[kBox] + list.casterCount[kSphere], 0u);
    EXPECT_EQ(Frames(5), 0) << "a still level draws its still map once";

    // The ghost moves: the still map is drawn again without it, and it is drawn each frame
    // from then on, even when it stands still again.
    ghost->GetTransform().SetPosition(Vec3(1.5f, 0.5f, 0));
    EXPECT_EQ(Frames(1), 1);
    EXPECT_EQ(Still(kBox), NameList{"wall"});
    EXPECT_EQ(Still(kSphere), NameList{});
    EXPECT_EQ(Casters(kSphere), NameList{"ghost"});
    EXPECT_EQ(Frames(2 * kShadowSettleFrames), 0);
    EXPECT_EQ(Casters(kSphere), NameList{"ghost"});

    // A new wall that settles is drawn each frame until the still map is worth drawing again
    // (here at once: the still map holds one caster).
    SceneObject& second = Add("second wall", "box", Vec3(-1, 0.5f, 0)).Object();
    EXPECT_EQ(Frames(kShadowSettleFrames), 0);
    EXPECT_EQ(Casters(kBox), NameList{"second wall"});
    EXPECT_EQ(Frames(1), 1);
    EXPECT_EQ(Still(kBox), (NameList{"wall", "second wall"}));

    // A still caster that goes (inactive, here) takes its shadow with it.
    second.SetActive(false);
    EXPECT_EQ(Frames(1), 1);
    EXPECT_EQ(Still(kBox), NameList{"wall"});
    // When no still caster is left there is no still map to copy from.
    wall->SetActive(false);
    EXPECT_EQ(Frames(1), 0);
    EXPECT_FALSE(list.still.on);
    EXPECT_EQ(Casters(kBox), NameList{});
}

TEST_F(StillShadowTest, TheStillMapIsDrawnAgainForANewSunOrWhenForgottenAndNotAtAllWhenTooLarge) {
    Frames(kShadowSettleFrames + 1);
    ASSERT_TRUE(list.still.on);

    sun->GetTransform().SetEulerAngles(Vec3(60, 30, 0));
    EXPECT_EQ(Frames(1), 1) << "the sun turned";
    light->shadowReach = 5.0f;
    EXPECT_EQ(Frames(1), 1) << "the sun's square grew";
    ForgetStillMap(list);
    EXPECT_EQ(Frames(1), 1) << "forgotten (its texture was lost)";
    EXPECT_EQ(Frames(1), 0);

    // Shadows off for a while leave the still map as it was.
    light->shadows = false;
    Frames(3);
    light->shadows = true;
    EXPECT_EQ(Frames(1), 0);
    EXPECT_TRUE(list.still.on);

    // A level wider than the largest still map draws every caster each frame.
    input.maxStillMapSize = 8;
    ForgetStillMap(list);
    EXPECT_EQ(Frames(3), 0);
    EXPECT_FALSE(list.still.on);
    EXPECT_EQ(Casters(kBox), NameList{"wall"});
    EXPECT_EQ(Casters(kSphere), NameList{"ghost"});
}

TEST_F(StillShadowTest, EachFramesSquareLiesOnTheStillMapsTexelGridWithItsDepths) {
    Frames(kShadowSettleFrames + 1);
    ASSERT_TRUE(list.still.on);
    const Mat4 still = list.still.viewProjection;
    const int width = list.still.width;
    const int height = list.still.height;
    const Vec3 points[] = {Vec3(0, 0, 0), Vec3(0.37f, 1.2f, -0.81f), Vec3(-1.1f, 0.3f, 0.6f)};
    // The camera moves by amounts that are no whole number of texels: the square follows by
    // whole texels, so a world point keeps its place within a texel.
    for (float shift : {0.0f, 0.013f, 0.4f, 1.77f}) {
        SCOPED_TRACE(shift);
        camera->GetTransform().SetPosition(Vec3(shift, 6, -3 + shift * 0.5f));
        Frames(1);
        ASSERT_TRUE(list.still.on);
        for (const Vec3& p : points) {
            const Vec3 inStill = MapPoint(still, width, height, p);
            const Vec3 inFrame = MapPoint(list.lightViewProjection, kShadowMapSize, kShadowMapSize, p);
            EXPECT_NEAR(inFrame.x + static_cast<float>(list.still.offsetX), inStill.x, 1e-3f);
            EXPECT_NEAR(inFrame.y + static_cast<float>(list.still.offsetY), inStill.y, 1e-3f);
            EXPECT_NEAR(inFrame.z, inStill.z, 1e-6f);
        }
    }
}

// Fog is taken at a shape's corners unless the shape is too large for them to stand for its
// inside: planes always, and shapes wider than the fog allows; without fog, at the corners for all.
TEST_F(DrawListTest, FogIsTakenPerFragmentOnlyForPlanesAndShapesTooLargeForTheirCorners) {
    camera->fogStart = 14.0f;
    camera->fogEnd = 32.0f;  // shapes up to a radius of about 2.2 take it at their corners
    Add("wall", "box", Vec3(0, 0, 2)).Object().GetTransform().SetLocalScale(Vec3(0.1f, 1.0f, 1.1f));
    Add("boulder", "sphere", Vec3(0, 0, 8)).Object().GetTransform().SetLocalScale(Vec3(6.0f));
    Add("ground", "plane", Vec3(0, -1, 2));
    BuildDrawList(scene, input, list);
    EXPECT_FALSE(list.fragmentFog[kBox]);
    EXPECT_TRUE(list.fragmentFog[kSphere]);
    EXPECT_TRUE(list.fragmentFog[kPlane]);
    EXPECT_FALSE(list.fragmentFog[kCylinder]);

    camera->fogEnd = camera->fogStart;
    BuildDrawList(scene, input, list);
    for (int s = 0; s < kDrawShapeCount; ++s) EXPECT_FALSE(list.fragmentFog[s]) << "shape " << s;
}
