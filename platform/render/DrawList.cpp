#include "platform/render/DrawList.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"

namespace platform {
namespace {

// Radius of a sphere about the origin holding each built-in shape (index = BuiltinMesh).
constexpr float kShapeRadius[kDrawShapeCount] = {0.0f, 0.8661f, 0.5f, 1.1181f, 1.1181f, 7.0711f};

// Half extents of each built-in shape's local box (index = BuiltinMesh).
constexpr Vec3 kShapeHalfExtent[kDrawShapeCount] = {
    Vec3(0.0f), Vec3(0.5f), Vec3(0.5f), Vec3(0.5f, 1.0f, 0.5f), Vec3(0.5f, 1.0f, 0.5f), Vec3(5.0f, 0.0f, 5.0f)};

constexpr int kPlane = static_cast<int>(BuiltinMesh::Plane);

void FillInstance(DrawInstance& out, const Mat4& model, const Material& material) {
    std::copy_n(glm::value_ptr(model), 16, out.model);
    std::copy_n(glm::value_ptr(material.colour), 4, out.colour);
    glm::mat3 linear(model);
    glm::mat3 normal(0.0f);
    // A flattened object (zero scale) has no normal matrix; it draws unlit by ambient only.
    if (std::abs(glm::determinant(linear)) > 1e-12f) normal = glm::transpose(glm::inverse(linear));
    std::copy_n(glm::value_ptr(normal), 9, out.normal);
    out.lit = material.lit ? 1.0f : 0.0f;
}

// The six planes of a view-projection's frustum, normals pointing inwards (x, y, z, d).
std::array<Vec4, 6> FrustumPlanes(const Mat4& m) {
    std::array<Vec4, 6> planes;
    const Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes[0] = row3 + row0;
    planes[1] = row3 - row0;
    planes[2] = row3 + row1;
    planes[3] = row3 - row1;
    planes[4] = row3 + row2;
    planes[5] = row3 - row2;
    for (Vec4& p : planes) p /= glm::length(Vec3(p));
    return planes;
}

bool SphereVisible(const std::array<Vec4, 6>& planes, const Vec3& centre, float radius) {
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
    return true;
}

// The largest factor by which the model matrix stretches any direction (bounds a sphere).
float MaxScale(const Mat4& m) {
    return std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                               glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}

// Whether the segment a-b (world) passes through the shape's local box under `model`.
bool SegmentHitsShape(int shape, const Mat4& model, const Vec3& a, const Vec3& b) {
    if (std::abs(glm::determinant(glm::mat3(model))) < 1e-12f) return false;
    const Mat4 toLocal = glm::inverse(model);
    const Vec3 p = Vec3(toLocal * Vec4(a, 1.0f));
    const Vec3 d = Vec3(toLocal * Vec4(b, 1.0f)) - p;
    const Vec3 half = kShapeHalfExtent[shape];
    float enter = 0.0f;
    float leave = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(d[axis]) < 1e-9f) {
            if (std::abs(p[axis]) > half[axis]) return false;
            continue;
        }
        float t0 = (-half[axis] - p[axis]) / d[axis];
        float t1 = (half[axis] - p[axis]) / d[axis];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

// Distance from point c to the segment a-b.
float DistanceToSegment(const Vec3& c, const Vec3& a, const Vec3& b) {
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(c - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(c - (a + ab * t));
}

bool IsUnder(const Transform& t, const Transform* root) {
    for (const Transform* at = &t; at; at = at->Parent())
        if (at == root) return true;
    return false;
}

// One walk over the scene finds the camera, the light, the renderers and the live effects.
void CollectScene(Scene& scene, DrawList& list) {
    list.camera = nullptr;
    list.light = nullptr;
    list.renderers.clear();
    list.effects.clear();
    scene.ForEachObject([&list](SceneObject& object) {
        if (!object.ActiveInHierarchy()) return;
        for (const auto& component : object.Components()) {
            Component* c = component.get();
            if (!c->Enabled()) continue;
            if (auto* r = dynamic_cast<MeshRenderer*>(c)) {
                list.renderers.push_back(r);
                continue;
            }
            if (auto* e = dynamic_cast<ParticleEffect*>(c)) {
                if (e->ParticleCount() > 0) list.effects.push_back(e);
                continue;
            }
            if (!list.camera) list.camera = dynamic_cast<Camera*>(c);
            if (!list.light) list.light = dynamic_cast<DirectionalLight*>(c);
        }
    });
}

// An orthographic view along the sun over the square of side 2 * reach around `focus`, moved
// by whole texels so shadow edges do not crawl as the view follows the player.
Mat4 LightViewProjection(const DirectionalLight& light, const Vec3& focus, float reach) {
    const Vec3 direction = light.Direction();
    const Vec3 up = std::abs(direction.y) > 0.99f ? Vec3(0.0f, 0.0f, 1.0f) : Vec3(0.0f, 1.0f, 0.0f);
    constexpr float kBack = 50.0f;  // world units from the focus towards the sun
    Mat4 view = glm::lookAt(focus - direction * kBack, focus, up);
    const float texel = 2.0f * reach / static_cast<float>(kShadowMapSize);
    const Vec3 at = Vec3(view * Vec4(focus, 1.0f));
    const Vec3 snap(std::floor(at.x / texel) * texel - at.x, std::floor(at.y / texel) * texel - at.y, 0.0f);
    view = glm::translate(Mat4(1.0f), snap) * view;
    return glm::ortho(-reach, reach, -reach, reach, 1.0f, 2.0f * kBack) * view;
}

// The sun's square follows the ground point the camera looks at.
void PlaceShadows(DrawList& list, const DrawListInput& input) {
    const Camera& camera = *list.camera;
    const DirectionalLight* light = list.light;
    list.shadows = light && light->shadows && (!input.shadowsAllowed || input.shadowsAllowed());
    list.lightViewProjection = Mat4(1.0f);
    if (!list.shadows) return;
    const Vec3 forward = camera.GetTransform().Forward();
    Vec3 focus = list.eye;
    if (forward.y < -0.05f) focus = list.eye + forward * (-list.eye.y / forward.y);
    focus.y = 0.0f;
    list.lightViewProjection = LightViewProjection(*light, focus, light->shadowReach);
}

struct Segment {
    bool on = false;
    Vec3 from{0.0f};
    Vec3 to{0.0f};
};

// The see-through segment: from the camera to just short of the aim point, so the floor under
// the target and the target itself are never in it.
Segment SeeThroughSegment(const Camera& camera, const Vec3& eye) {
    Segment s;
    const Transform* target = camera.seeThrough.Get();
    if (!target) return s;
    constexpr float kShortOfTarget = 0.35f;  // world units
    const Vec3 aim = target->Position() + Vec3(0.0f, camera.seeThroughHeight, 0.0f);
    const float length = glm::length(aim - eye);
    s.on = true;
    s.from = eye;
    s.to = length > kShortOfTarget ? aim + (eye - aim) * (kShortOfTarget / length) : eye;
    return s;
}

// Sorts each renderer into its passes: a shadow caster when the sun's square holds it, then,
// when the camera sees it, opaque, run-time opaque or transparent (faded when it stands
// between the camera and the see-through target).
void SortRenderers(DrawList& list, const DrawListInput& input) {
    const Camera& camera = *list.camera;
    const std::array<Vec4, 6> frustum = FrustumPlanes(list.viewProjection);
    const std::array<Vec4, 6> lightFrustum =
        list.shadows ? FrustumPlanes(list.lightViewProjection) : std::array<Vec4, 6>{};
    const Segment see = SeeThroughSegment(camera, list.eye);
    const Transform* seeTarget = camera.seeThrough.Get();
    for (MeshRenderer* r : list.renderers) {
        const Material* material = r->GetMaterial();
        if (!material) continue;
        const PreparedMesh* prepared = nullptr;
        int shape = -1;
        if (const auto& mesh = r->RuntimeMesh()) {
            prepared = input.prepareMesh ? input.prepareMesh(mesh) : nullptr;
            if (!prepared) continue;
        } else {
            shape = static_cast<int>(r->Shape());
            if (shape == static_cast<int>(BuiltinMesh::None)) {
                if (!list.unknownMesh) list.unknownMesh = r;
                continue;
            }
        }
        const Mat4 model = r->GetTransform().LocalToWorld();
        const Vec3 centre = prepared ? Vec3(model * Vec4(prepared->boundsCentre, 1.0f)) : Vec3(model[3]);
        const float radius = (prepared ? prepared->boundsRadius : kShapeRadius[shape]) * MaxScale(model);
        const bool opaqueShape = !prepared && !material->transparent;
        // Planes are floors: nothing lies under them to shadow.
        if (list.shadows && opaqueShape && shape != kPlane && SphereVisible(lightFrustum, centre, radius)) {
            DrawInstance caster;
            FillInstance(caster, model, *material);
            list.casters[shape].emplace_back(caster, r);
        }
        if (!SphereVisible(frustum, centre, radius)) continue;
        DrawInstance instance;
        FillInstance(instance, model, *material);
        ++list.objects;
        const float depth = -(list.view * Vec4(centre, 1.0f)).z;
        bool faded = false;
        if (see.on && opaqueShape && shape != kPlane && DistanceToSegment(centre, see.from, see.to) <= radius &&
            SegmentHitsShape(shape, model, see.from, see.to) && !IsUnder(r->GetTransform(), seeTarget)) {
            faded = true;
            instance.colour[3] = std::min(instance.colour[3], camera.seeThroughAlpha);
            ++list.seeThrough;
        }
        if (material->transparent || faded) {
            list.transparent.push_back({depth, shape, prepared, r, instance});
        } else if (prepared) {
            list.opaqueRuntime.push_back(prepared);
            list.runtime.emplace_back(instance, r);
        } else {
            list.opaqueOrder[shape].emplace_back(depth, static_cast<std::uint32_t>(list.opaque[shape].size()));
            list.opaque[shape].emplace_back(instance, r);
        }
    }
    std::stable_sort(list.transparent.begin(), list.transparent.end(),
                     [](const DrawList::Blended& a, const DrawList::Blended& b) { return a.depth > b.depth; });
}

// Lays every instance of the frame out in upload order.
void LayOut(DrawList& list) {
    auto add = [&list](const DrawInstance& instance, const MeshRenderer* source) {
        list.instances.push_back(instance);
        list.sources.push_back(source);
    };
    for (int s = 0; s < kDrawShapeCount; ++s) {
        std::sort(list.opaqueOrder[s].begin(), list.opaqueOrder[s].end());
        list.opaqueStart[s] = list.instances.size();
        list.opaqueCount[s] = list.opaqueOrder[s].size();
        for (const auto& [depth, index] : list.opaqueOrder[s])
            add(list.opaque[s][index].first, list.opaque[s][index].second);
    }
    list.runtimeStart = list.instances.size();
    for (const auto& [instance, source] : list.runtime) add(instance, source);
    list.transparentStart = list.instances.size();
    for (const auto& item : list.transparent) add(item.instance, item.source);
    for (int s = 0; s < kDrawShapeCount; ++s) {
        list.casterStart[s] = list.instances.size();
        list.casterCount[s] = list.casters[s].size();
        for (const auto& [instance, source] : list.casters[s]) add(instance, source);
    }
}

void ClearPasses(DrawList& list) {
    list.instances.clear();
    list.sources.clear();
    for (auto& l : list.opaque) l.clear();
    for (auto& l : list.opaqueOrder) l.clear();
    for (auto& l : list.casters) l.clear();
    list.opaqueStart.fill(0);
    list.opaqueCount.fill(0);
    list.casterStart.fill(0);
    list.casterCount.fill(0);
    list.runtime.clear();
    list.opaqueRuntime.clear();
    list.transparent.clear();
    list.runtimeStart = list.transparentStart = 0;
    list.objects = 0;
    list.seeThrough = 0;
    list.unknownMesh = nullptr;
    list.shadows = false;
}

}  // namespace

void BuildDrawList(Scene& scene, const DrawListInput& input, DrawList& list) {
    CollectScene(scene, list);
    ClearPasses(list);
    list.clearColour = list.camera ? list.camera->clearColour : Vec4(0.0f, 0.0f, 0.0f, 1.0f);
    if (!list.camera) {
        list.effects.clear();
        return;
    }
    list.view = list.camera->DrawViewMatrix();
    list.viewProjection =
        list.camera->ProjectionMatrix(static_cast<float>(input.width) / static_cast<float>(input.height)) *
        list.view;
    list.eye = list.camera->GetTransform().Position();
    PlaceShadows(list, input);
    SortRenderers(list, input);
    LayOut(list);
}

}  // namespace platform
