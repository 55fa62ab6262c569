/*
 * Checks the parts of rendering that need no window: mesh data, built-in shapes, camera
 * mathematics, and materials and components read from scene text. The mesh and shape tests work on
 * plain geometry, where the winding of a triangle decides which way it faces. The camera tests
 * project world points to the screen and back, and compare the framing across screen proportions.
 * The last tests load JSON through LoadScene and look either at the resulting components or at the
 * faults that were gathered.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

#include <vector>

#include "platform/core/Scene.h"
#include "platform/data/SceneLoader.h"
#include "platform/render/BuiltinShapes.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RegisterRenderAssets.h"

using platform::BuiltinMesh;
using platform::Mesh;
using platform::Vec2;
using platform::Vec3;

TEST(Mesh, RecalculatedNormalsFollowTheTriangleWinding) {
    Mesh mesh;
    // A quad on the floor wound clockwise seen from above: its front faces up.
    std::vector<Vec3> vertices{{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {5, 5, 5}};
    // For the first triangle the edges from vertex 0 are (0, 0, 1) and (1, 0, 1), whose cross
    // product is (0, 1, 0): up. Reversing the order of the indices would turn the normal down.
    std::vector<int> triangles{0, 1, 2, 0, 2, 3};
    mesh.SetVertices(vertices);
    mesh.SetTriangles(triangles);
    mesh.RecalculateNormals();
    ASSERT_EQ(mesh.Normals().size(), vertices.size());
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(mesh.Normals()[i].y, 1.0f, 1e-6f);
    }
    // Normalising a zero sum would give NaN, which fails this comparison, so unused vertices need
    // their own treatment.
    EXPECT_EQ(mesh.Normals()[4], Vec3(0.0f));  // used by no triangle
}

// SetTriangles takes any list, and IsValid gives the verdict afterwards. With three vertices the
// highest usable index is 2, and a mesh without triangles counts as valid.
TEST(Mesh, ValidOnlyWithWholeTrianglesOfExistingVertices) {
    struct Case {
        const char* name;
        std::vector<int> triangles;
        bool valid;
    };
    const Case cases[] = {
        {"whole triangles", {0, 1, 2}, true},
        {"empty", {}, true},
        {"partial triangle", {0, 1, 2, 0}, false},
        {"negative index", {0, -1, 2}, false},
        {"index past the vertices", {0, 1, 3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh mesh;
        std::vector<Vec3> vertices{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh.SetVertices(vertices);
        mesh.SetTriangles(c.triangles);
        EXPECT_EQ(mesh.IsValid(), c.valid);
    }
}

TEST(Mesh, SameSizedRebuildReusesItsStorageAndBumpsTheVersion) {
    Mesh mesh;
    std::vector<Vec3> vertices(400, Vec3(1.0f));
    mesh.SetVertices(vertices);
    // Kept to compare with the address after the rebuild; a new allocation would normally move the
    // data.
    const Vec3* storage = mesh.Vertices().data();
    auto version = mesh.Version();
    vertices[7] = Vec3(2.0f);
    mesh.SetVertices(vertices);
    EXPECT_EQ(mesh.Vertices().data(), storage);
    // Since the address stays the same, the version is what tells a holder of the mesh that its
    // contents changed.
    EXPECT_GT(mesh.Version(), version);
    EXPECT_EQ(mesh.Vertices()[7], Vec3(2.0f));
}

TEST(BuiltinShapes, HaveTheDocumentedSizesAndOutwardWinding) {
    struct Case {
        BuiltinMesh shape;
        const char* name;
        Vec3 min;
        Vec3 max;
    };
    // The expected corners of each shape's bounds: the cylinder and the capsule are 2 tall and 1
    // wide, the plane is 10 by 10 with no thickness.
    const Case cases[] = {
        {BuiltinMesh::Box, "box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {BuiltinMesh::Sphere, "sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {BuiltinMesh::Cylinder, "cylinder", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
        {BuiltinMesh::Capsule, "capsule", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
        {BuiltinMesh::Plane, "plane", {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::BuiltinMeshFromName(c.name), c.shape);
        platform::ShapeGeometry g = platform::BuildShape(c.shape);
        ASSERT_FALSE(g.indices.empty());
        // Starts far outside any shape, so the first vertex replaces both corners.
        Vec3 lo(1e9f);
        Vec3 hi(-1e9f);
        for (const Vec3& p : g.positions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        EXPECT_NEAR(glm::distance(lo, c.min), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::distance(hi, c.max), 0.0f, 1e-5f);
        int inward = 0;
        for (std::size_t i = 0; i < g.indices.size(); i += 3) {
            unsigned a = g.indices[i], b = g.indices[i + 1], d = g.indices[i + 2];
            Vec3 face = glm::cross(g.positions[b] - g.positions[a], g.positions[d] - g.positions[a]);
            // The face normal from the winding must point the same way as the sum of the three
            // vertex normals. A triangle without area gives 0 and is counted too, so the shapes
            // may not contain collapsed triangles, for instance at a sphere's poles.
            if (glm::dot(face, g.normals[a] + g.normals[b] + g.normals[d]) <= 0.0f) ++inward;
        }
        EXPECT_EQ(inward, 0);
    }
    // An unknown name gives None rather than falling back to some shape.
    EXPECT_EQ(platform::BuiltinMeshFromName("teapot"), BuiltinMesh::None);
}

TEST(Camera, ScreenPointsFollowTheEngineAxes) {
    platform::Scene scene;
    // Left at its default placement, the camera is at the origin looking along +z, so the point
    // (0, 0, 5) lands in the middle of the screen at (270, 480).
    auto& camera = scene.CreateObject("camera").AddComponent<platform::Camera>();
    const Vec2 screen(540, 960);
    struct Case {
        const char* name;
        Vec3 world;
        int sideX;  // -1 left of centre, 0 centre, 1 right
        int sideY;  // -1 below, 0 centre, 1 above
    };
    const Case cases[] = {
        {"ahead", {0, 0, 5}, 0, 0},
        {"right (+x)", {1, 0, 5}, 1, 0},
        {"left", {-1, 0, 5}, -1, 0},
        {"up", {0, 1, 5}, 0, 1},
        {"down", {0, -1, 5}, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec3 p = camera.WorldToScreenPoint(c.world, screen);
        // The third value is the depth along the view and not the straight distance: it is 5 for
        // the points off to the side as well.
        EXPECT_NEAR(p.z, 5.0f, 1e-4f);
        // Half a pixel either way still counts as the centre, which absorbs rounding. A greater y
        // means higher up, so the screen's origin is at the bottom.
        auto side = [](float v, float centre) { return v > centre + 0.5f ? 1 : v < centre - 0.5f ? -1 : 0; };
        EXPECT_EQ(side(p.x, 270.0f), c.sideX);
        EXPECT_EQ(side(p.y, 480.0f), c.sideY);
    }
    // A negative depth is how a caller can tell a point behind the camera from one in front.
    EXPECT_LT(camera.WorldToScreenPoint(Vec3(0, 0, -5), screen).z, 0.0f);
}

TEST(Camera, FramingKeepsTheReferenceWidthOnTheScreensShortSide) {
    platform::Scene scene;
    auto& camera = scene.CreateObject("camera").AddComponent<platform::Camera>();
    camera.fieldOfView = 60.0f;
    camera.referenceAspect = 9.0f / 16.0f;
    // The half-width the reference screen sees, as a tangent.
    const float halfWidth = std::tan(glm::radians(30.0f)) * 9.0f / 16.0f;
    // Turns the camera's vertical angle back into a tangent; multiplied by the aspect it gives the
    // half-width seen.
    auto halfHeight = [&](float aspect) { return std::tan(glm::radians(camera.VerticalFieldOfView(aspect)) * 0.5f); };
    struct Case {
        const char* name;
        float aspect;
        float halfWidthSeen;  // tangent of half the horizontal view
    };
    // In portrait the half-width stays at 0.325, so at 9:21 the half-height grows to 0.325 * 21 /
    // 9 = 0.758, a view of about 74 degrees. In landscape the half-height is held at 0.325
    // instead, about 36 degrees, and the width grows with the aspect. At a square both rules
    // agree.
    const Case cases[] = {
        {"the reference screen keeps the tuned view", 9.0f / 16.0f, halfWidth},
        {"a tall phone keeps the width", 9.0f / 21.0f, halfWidth},
        {"a square screen keeps the width", 1.0f, halfWidth},
        {"landscape keeps that width on its height", 16.0f / 9.0f, halfWidth * 16.0f / 9.0f},
        {"wide landscape too", 21.0f / 9.0f, halfWidth * 21.0f / 9.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(halfHeight(c.aspect) * c.aspect, c.halfWidthSeen, 1e-4f);
    }
    EXPECT_NEAR(camera.VerticalFieldOfView(9.0f / 16.0f), 60.0f, 1e-3f);
    EXPECT_GT(camera.VerticalFieldOfView(9.0f / 21.0f), 60.0f) << "a tall phone sees farther up and down";
    // The view drawn and the points the bot reads from the screen use the same framing.
    const Vec2 wide(960, 540);
    // At depth 5 this height is exactly the edge of the landscape view, so it has to land on the
    // top row, y = 540.
    const Vec3 p = camera.WorldToScreenPoint(Vec3(0, halfWidth * 5.0f, 5.0f), wide);
    EXPECT_NEAR(p.y, 540.0f, 0.5f) << "landscape's top edge is the reference's side edge";
    camera.referenceAspect = 0.0f;
    EXPECT_FLOAT_EQ(camera.VerticalFieldOfView(21.0f / 9.0f), 60.0f) << "without a reference the view is fixed";
}

TEST(Camera, ScreenPointToRayPassesThroughThePointItCameFrom) {
    platform::Scene scene;
    auto& object = scene.CreateObject("camera");
    // Raised, shifted and tilted, so that the way back has to undo both the position and the
    // rotation. The target is not the point looked at, so it does not simply fall on the screen's
    // centre.
    object.GetTransform().SetPosition(Vec3(1, 7, -5));
    object.GetTransform().LookAt(Vec3(0, 0, 2));
    auto& camera = object.AddComponent<platform::Camera>();
    const Vec2 screen(540, 960);
    const Vec3 target(0.5f, 0.0f, 3.0f);
    Vec3 onScreen = camera.WorldToScreenPoint(target, screen);
    Vec3 origin, direction;
    // Converting to Vec2 drops the depth: a screen point fixes a ray but not how far along it the
    // target lies.
    camera.ScreenPointToRay(Vec2(onScreen), screen, origin, direction);
    Vec3 toTarget = glm::normalize(target - origin);
    // Hence just the directions are compared; a cosine above 0.99999 allows about a quarter of a
    // degree.
    EXPECT_GT(glm::dot(toTarget, direction), 0.99999f);
}

namespace {

// The types have to be registered before the loader meets them in the text. Returns false when
// loading fails, with the reasons in faults; the registry and the loader live just for this call.
bool LoadScene(platform::Scene& scene, const std::string& json, platform::Faults& faults) {
    platform::ComponentRegistry registry;
    platform::RegisterRenderAssets(registry);
    platform::SceneLoader loader(registry);
    return loader.LoadText(json, "test.json", scene, platform::LoadOptions{}, faults);
}

}  // namespace

TEST(RenderAssets, SceneFileSetsMaterialsAndComponentFields) {
    platform::Scene scene;
    platform::Faults faults;
    // "glass" sets every material field, while "stone" gives just three colour numbers and
    // renderer "b" names no mesh, so the second half of the checks covers the defaults.
    ASSERT_TRUE(LoadScene(scene, R"({
        "assets": {"materials": {
            "glass": {"colour": [0.2, 0.4, 0.6, 0.5], "lit": false, "transparent": true},
            "stone": {"colour": [0.5, 0.5, 0.5]}}},
        "objects": [
            {"id": "cam", "components": [{"type": "Camera", "fieldOfView": 45, "clearColour": [0, 0, 0]}]},
            {"id": "sun", "components": [{"type": "DirectionalLight", "intensity": 0.7}]},
            {"id": "a", "components": [{"type": "MeshRenderer", "mesh": "sphere", "material": "glass"}]},
            {"id": "b", "components": [{"type": "MeshRenderer", "material": "stone"}]}]})",
                          faults))
        << faults.Format();
    // Comes in the order of the file, so index 0 is "a" with the glass and index 1 is "b" with the
    // stone.
    auto renderers = scene.FindComponents<platform::MeshRenderer>();
    ASSERT_EQ(renderers.size(), 2u);
    const platform::Material* glass = renderers[0]->GetMaterial();
    ASSERT_TRUE(glass);
    EXPECT_EQ(glass->colour, platform::Vec4(0.2f, 0.4f, 0.6f, 0.5f));
    EXPECT_FALSE(glass->lit);
    EXPECT_TRUE(glass->transparent);
    EXPECT_EQ(renderers[0]->Shape(), BuiltinMesh::Sphere);
    const platform::Material* stone = renderers[1]->GetMaterial();
    ASSERT_TRUE(stone);
    // A colour of three numbers is opaque: the missing alpha becomes 1.
    EXPECT_EQ(stone->colour.a, 1.0f);
    EXPECT_TRUE(stone->lit);
    EXPECT_FALSE(stone->transparent);
    EXPECT_EQ(renderers[1]->Shape(), BuiltinMesh::Box);
    EXPECT_FLOAT_EQ(scene.FindComponent<platform::Camera>()->fieldOfView, 45.0f);
    EXPECT_FLOAT_EQ(scene.FindComponent<platform::DirectionalLight>()->intensity, 0.7f);
}

TEST(RenderAssets, MalformedMaterialsAreFaultsNamingTheirPath) {
    struct Case {
        const char* name;
        const char* material;
        const char* expectedPath;
    };
    // A wrong field is reported at its own path, a wrong material at the material's. An unknown
    // key is a fault as well, so a misspelt setting is not silently ignored.
    const Case cases[] = {
        {"not an object", R"("red")", "/assets/materials/m"},
        {"colour too short", R"({"colour": [1, 0]})", "/assets/materials/m/colour"},
        {"colour above one", R"({"colour": [2, 0, 0, 1]})", "/assets/materials/m/colour"},
        {"colour not numbers", R"({"colour": ["r", 0, 0]})", "/assets/materials/m/colour"},
        {"lit not a bool", R"({"lit": 1})", "/assets/materials/m/lit"},
        {"unknown key", R"({"shiny": true})", "/assets/materials/m/shiny"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Scene scene;
        platform::Faults faults;
        // The material goes in as raw JSON, which lets a case put a plain string where an object
        // belongs. The three closing braces end materials, assets and the document.
        std::string json = std::string(R"({"assets": {"materials": {"m": )") + c.material + "}}}";
        EXPECT_FALSE(LoadScene(scene, json, faults));
        ASSERT_FALSE(faults.Empty());
        EXPECT_NE(faults.Format().find(c.expectedPath), std::string::npos) << faults.Format();
    }
}
