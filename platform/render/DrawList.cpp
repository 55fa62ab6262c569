#include "platform/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

// Rotates world space into the sun's frame: it looks along the light, its z axis towards the
// sun. Fixed while the light is, so texels of any square in it lie on one world grid.
Mat4 SunRotation(const Vec3& direction) {
    const Vec3 up = std::abs(direction.y) > 0.99f ? Vec3(0.0f, 0.0f, 1.0f) : Vec3(0.0f, 1.0f, 0.0f);
    return glm::lookAt(Vec3(0.0f), direction, up);
}

constexpr float kBack = 50.0f;  // world units kept towards the sun beyond the casters

// An orthographic view along the sun over the texels [x0, x0 + width) x [y0, y0 + height) of
// its grid, seeing depths from `eye` (along the sun's z) to `depth` beyond it.
Mat4 SunViewProjection(const Mat4& rotation, float texel, int x0, int y0, int width, int height, float eye,
                       float depth) {
    const Mat4 view = glm::translate(Mat4(1.0f), Vec3(0.0f, 0.0f, -eye)) * rotation;
    return glm::ortho(static_cast<float>(x0) * texel, static_cast<float>(x0 + width) * texel,
                      static_cast<float>(y0) * texel, static_cast<float>(y0 + height) * texel, 1.0f, depth) *
           view;
}

void PlaceShadows(DrawList& list, const DrawListInput& input) {
    const DirectionalLight* light = list.light;
    list.shadows = light && light->shadows && (!input.shadowsAllowed || input.shadowsAllowed());
    list.lightViewProjection = Mat4(1.0f);
}

// Follows each caster from frame to frame: a caster that has stood still for
// kShadowSettleFrames goes into the still map; one that moves leaves it for good, and so does
// one that is gone, each redrawing the still map without it. Returns whether the still map
// must be drawn anew.
bool TrackCasters(DrawList& list, const Vec3& direction, float reach) {
    const std::uint64_t now = ++list.shadowFrame;
    bool stale = direction != list.stillDirection || reach != list.stillReach;
    for (DrawList::Candidate& c : list.candidates) {
        auto [at, fresh] = list.tracks.try_emplace(c.source->Serial());
        DrawList::CasterTrack& t = at->second;
        if (fresh) {
            t.shape = c.shape;
            t.model = c.model;
            t.stillSince = now;
        } else if (t.shape != c.shape || t.model != c.model) {
            stale = stale || t.inStill;
            t.shape = c.shape;
            t.model = c.model;
            t.moved = true;
            t.inStill = false;
        }
        t.seen = now;
        c.track = &t;
    }
    for (auto at = list.tracks.begin(); at != list.tracks.end();) {
        if (at->second.seen == now) {
            ++at;
            continue;
        }
        stale = stale || at->second.inStill;
        at = list.tracks.erase(at);
    }
    if (stale) ForgetStillMap(list);
    std::size_t settled = 0;
    std::size_t inStill = 0;
    for (const DrawList::Candidate& c : list.candidates) {
        const DrawList::CasterTrack& t = *c.track;
        if (t.inStill) ++inStill;
        else if (!t.moved && now - t.stillSince >= static_cast<std::uint64_t>(kShadowSettleFrames)) ++settled;
    }
    // Casters settled since the still map was drawn are drawn each frame until there are
    // enough of them to be worth drawing it again.
    return settled > 0 && (!list.stillValid || settled * 8 >= inStill);
}

// Draws the still map anew from every settled caster, when they fit in it; else there is none
// and every caster is drawn each frame.
void RedrawStillMap(DrawList& list, const DrawListInput& input, const Mat4& rotation, float texel,
                    const Vec3& direction, float reach) {
    const std::uint64_t now = list.shadowFrame;
    Vec3 lo(std::numeric_limits<float>::max());
    Vec3 hi(std::numeric_limits<float>::lowest());
    for (DrawList::Candidate& c : list.candidates) {
        DrawList::CasterTrack& t = *c.track;
        t.inStill = !t.moved && now - t.stillSince >= static_cast<std::uint64_t>(kShadowSettleFrames);
        if (!t.inStill) continue;
        const Vec3 at = Vec3(rotation * Vec4(c.centre, 1.0f));
        lo = glm::min(lo, at - Vec3(c.radius));
        hi = glm::max(hi, at + Vec3(c.radius));
    }
    // One texel of margin all round, so the copy's edges never cut a caster.
    const int x0 = static_cast<int>(std::floor(lo.x / texel)) - 1;
    const int y0 = static_cast<int>(std::floor(lo.y / texel)) - 1;
    const int width = static_cast<int>(std::ceil(hi.x / texel)) + 1 - x0;
    const int height = static_cast<int>(std::ceil(hi.y / texel)) + 1 - y0;
    if (width > input.maxStillMapSize || height > input.maxStillMapSize) {
        for (DrawList::Candidate& c : list.candidates) c.track->inStill = false;
        list.stillValid = false;
        return;
    }
    list.stillValid = true;
    list.stillDirection = direction;
    list.stillReach = reach;
    list.stillEye = hi.z + kBack;
    list.stillDepth = hi.z - lo.z + 2.0f * kBack;
    list.stillMinX = x0;
    list.stillMinY = y0;
    list.still.redraw = true;
    list.still.width = width;
    list.still.height = height;
    list.still.viewProjection =
        SunViewProjection(rotation, texel, x0, y0, width, height, list.stillEye, list.stillDepth);
    for (const DrawList::Candidate& c : list.candidates) {
        if (!c.track->inStill) continue;
        DrawInstance instance;
        FillInstance(instance, c.model, *c.material);
        list.stillCasters[c.shape].emplace_back(instance, c.source);
    }
}

// The sun's square of side 2 * reach follows the ground point the camera looks at, moved by
// whole texels of the sun's grid so shadow edges do not crawl as the view follows the player.
// Casters in the still map are drawn there; the others in the square are drawn this frame.
void PlanShadows(DrawList& list, const DrawListInput& input) {
    const DirectionalLight& light = *list.light;
    const Vec3 direction = light.Direction();
    const float reach = light.shadowReach;
    const Mat4 rotation = SunRotation(direction);
    const float texel = 2.0f * reach / static_cast<float>(kShadowMapSize);

    const Vec3 forward = list.camera->GetTransform().Forward();
    Vec3 focus = list.eye;
    if (forward.y < -0.05f) focus = list.eye + forward * (-list.eye.y / forward.y);
    focus.y = 0.0f;
    const Vec3 at = Vec3(rotation * Vec4(focus, 1.0f));
    const int x0 = static_cast<int>(std::floor(at.x / texel)) - kShadowMapSize / 2;
    const int y0 = static_cast<int>(std::floor(at.y / texel)) - kShadowMapSize / 2;

    if (input.maxStillMapSize <= 0 && list.stillValid) ForgetStillMap(list);
    if (TrackCasters(list, direction, reach) && input.maxStillMapSize > 0)
        RedrawStillMap(list, input, rotation, texel, direction, reach);
    list.still.on = list.stillValid;
    float eye = at.z + kBack;
    float depth = 2.0f * kBack;
    if (list.still.on) {
        eye = list.stillEye;
        depth = list.stillDepth;
        list.still.offsetX = x0 - list.stillMinX;
        list.still.offsetY = y0 - list.stillMinY;
    }
    list.lightViewProjection =
        SunViewProjection(rotation, texel, x0, y0, kShadowMapSize, kShadowMapSize, eye, depth);
    const std::array<Vec4, 6> square = FrustumPlanes(list.lightViewProjection);
    for (const DrawList::Candidate& c : list.candidates) {
        if (c.track->inStill || !SphereVisible(square, c.centre, c.radius)) continue;
        DrawInstance instance;
        FillInstance(instance, c.model, *c.material);
        list.casters[c.shape].emplace_back(instance, c.source);
    }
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

// The largest shape whose fog may be taken at its corners. Across a span s seen from d away, the
// distance drawn straight between two corners strays from the true one by about s * s / (8 d);
// that stays within 1 % of the fog's depth for shapes of this radius from where the fog starts.
float CornerFogRadius(const Camera& camera) {
    if (camera.fogEnd <= camera.fogStart) return std::numeric_limits<float>::max();
    const float from = std::max(camera.fogStart, 1.0f);
    return 0.5f * std::sqrt(0.08f * from * (camera.fogEnd - camera.fogStart));
}

// Sorts each renderer into its passes: a shadow caster when the sun's square holds it, then,
// when the camera sees it, opaque, run-time opaque or transparent (faded when it stands
// between the camera and the see-through target).
void SortRenderers(DrawList& list, const DrawListInput& input) {
    const Camera& camera = *list.camera;
    const bool fog = camera.fogEnd > camera.fogStart;
    const float cornerFogRadius = CornerFogRadius(camera);
    const std::array<Vec4, 6> frustum = FrustumPlanes(list.viewProjection);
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
        if (list.shadows && opaqueShape && shape != kPlane)
            list.candidates.push_back({model, material, r, shape, centre, radius, nullptr});
        if (!SphereVisible(frustum, centre, radius)) continue;
        DrawInstance instance;
        FillInstance(instance, model, *material);
        ++list.objects;
        if (fog && !prepared && (shape == kPlane || radius > cornerFogRadius)) list.fragmentFog[shape] = true;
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
    for (int s = 0; s < kDrawShapeCount; ++s) {
        list.still.casterStart[s] = list.instances.size();
        list.still.casterCount[s] = list.stillCasters[s].size();
        for (const auto& [instance, source] : list.stillCasters[s]) add(instance, source);
    }
}

void ClearPasses(DrawList& list) {
    list.instances.clear();
    list.sources.clear();
    for (auto& l : list.opaque) l.clear();
    for (auto& l : list.opaqueOrder) l.clear();
    for (auto& l : list.casters) l.clear();
    for (auto& l : list.stillCasters) l.clear();
    list.candidates.clear();
    list.still.on = false;
    list.still.redraw = false;
    list.still.casterStart.fill(0);
    list.still.casterCount.fill(0);
    list.opaqueStart.fill(0);
    list.opaqueCount.fill(0);
    list.fragmentFog.fill(false);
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
    if (list.shadows) PlanShadows(list, input);
    LayOut(list);
}

void ForgetStillMap(DrawList& list) {
    list.stillValid = false;
    for (auto& [serial, track] : list.tracks) track.inStill = false;
}

}  // namespace platform
