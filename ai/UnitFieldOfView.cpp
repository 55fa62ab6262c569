/*
 * Decides whether a ghost sees a player and shapes the view fan drawn around it. After a frame,
 * two sector tests, one ahead and one behind, look for a player with no obstacle between; then the
 * fan outline is cast ray by ray and turned into a mesh in the ghost's local space. The fan is
 * rebuilt only when its pose differs from the one last built, or is left owed to BuildLastFan when
 * the picture is read just at the end. Both parts take their angles and reaches from the same
 * accessors. The start hook has to run first, because it supplies the physics world and the mesh
 * they use.
 */
#include "ai/UnitFieldOfView.h"

#include <algorithm>
#include <iterator>
#include <cmath>

#include "books/BookDeactivating.h"
#include "platform/core/Scene.h"
#include "platform/core/ScreenOutput.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "settings/AIOptions.h"
#include "units/UnitInfo.h"

namespace game {

namespace {
// The sight sphere is centred this far above the ghost's feet (world units).
constexpr float kSightSphereHeight = 1.0f;
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
}  // namespace

UnitFieldOfView::UnitFieldOfView() = default;
UnitFieldOfView::~UnitFieldOfView() = default;

void UnitFieldOfView::DeclareFields(platform::FieldVisitor& v) {
    v("FOWMeshFilter", FOWMeshFilter);
    v("_meshResolution", _meshResolution);
    v("_edgeResolveIterations", _edgeResolveIterations);
    v("_edgeDstThreshold", _edgeDstThreshold);
    v("_targetMask", _targetMask);
    v("_obstacleMask", _obstacleMask);
    v("_calmFOWMaterial", _calmFOWMaterial);
    v("_attentionFOWMaterial", _attentionFOWMaterial);
    v("_alarmFOWMaterial", _alarmFOWMaterial);
    v("_bookDeactivator", _bookDeactivator);
}

void UnitFieldOfView::OnCreate() {
    // The flag prevents a second subscription and tells OnDestroy whether there is one to remove.
    if (_subscribed || !_bookDeactivator) return;
    _bookDeactivator->OnBookDisappearing.Subscribe(this, &UnitFieldOfView::SetEscapeSettings);
    _subscribed = true;
}

void UnitFieldOfView::OnDestroy() {
    if (_subscribed && _bookDeactivator)
        _bookDeactivator->OnBookDisappearing.Unsubscribe(this, &UnitFieldOfView::SetEscapeSettings);
    _subscribed = false;
}

void UnitFieldOfView::OnStart() {
    // Created even without a mesh filter, so DrawFieldOfView can fill it and FanVertexCount can
    // read it with nothing on screen.
    _FOWMesh = std::make_shared<platform::Mesh>();
    if (FOWMeshFilter) {
        FOWMeshFilter->SetRuntimeMesh(_FOWMesh);
        _FOWRenderer = FOWMeshFilter->Object().GetComponent<platform::MeshRenderer>();
    }
    // Points into the scene's AIOptions instead of copying it; the book's vanishing later just
    // moves the pointer to the escape set.
    _view = &GetScene().Service<AIOptions>().Calm;
    _physics = &GetScene().Service<platform::PhysicsWorld>();
}

void UnitFieldOfView::SetEscapeSettings(BookDeactivating&) {
    _view = &GetScene().Service<AIOptions>().Escape;
}

void UnitFieldOfView::OnAfterFrame() {
    // Cleared before both passes, so it is null when neither finds a player. LastPlayerPosition
    // and LastPlayerDirection are not cleared and keep the latest sighting.
    VisiblePlayer = nullptr;
    FindVisibleTargets(AngleOfView(), RangeOfView(), true);
    FindVisibleTargets(LeftoverAngleOfView(), AroundAreaOfView(), false);
    if (platform::IsDrawn(GetScene())) {
        const FanPose pose = CurrentPose();
        if (!_fanBuilt || !(pose == _builtPose)) DrawFieldOfView(pose);
    } else if (platform::ReadAtEnd(GetScene())) {
        // Kept as read this frame; its heading and inverse, the costly parts, are worked out
        // only if the fan is built at the end.
        const platform::Transform& t = GetTransform();
        // Still lacks yaw and toLocal, which BuildLastFan derives from the rotation and matrix
        // stored beside it.
        _owedPose = PoseValues();
        _owedRotation = t.Rotation();
        _owedToWorld = t.LocalToWorld();
        _fanOwed = true;
    }
    SetFOWColor();
}

void UnitFieldOfView::BuildLastFan() {
    // Clearing the flag makes a repeated call do nothing until another frame leaves a fan owed.
    if (!_fanOwed) return;
    _fanOwed = false;
    _owedPose.yaw = platform::RotationToEuler(_owedRotation).y;
    _owedPose.toLocal = glm::inverse(_owedToWorld);
    if (!_fanBuilt || !(_owedPose == _builtPose)) DrawFieldOfView(_owedPose);
}

UnitFieldOfView::FanPose UnitFieldOfView::CurrentPose() const {
    const platform::Transform& t = GetTransform();
    FanPose pose = PoseValues();
    pose.yaw = t.EulerAngles().y;
    pose.toLocal = t.WorldToLocal();
    return pose;
}

UnitFieldOfView::FanPose UnitFieldOfView::PoseValues() const {
    FanPose pose;
    pose.position = GetTransform().Position();
    pose.rangeOfView = RangeOfView();
    pose.aroundAreaOfView = AroundAreaOfView();
    pose.angleOfView = AngleOfView();
    pose.leftoverAngleOfView = LeftoverAngleOfView();
    pose.meshResolution = _meshResolution;
    pose.edgeDstThreshold = _edgeDstThreshold;
    pose.edgeResolveIterations = _edgeResolveIterations;
    // Being part of the pose, a new version of the obstacle layers calls for a new fan even while
    // the ghost stands still.
    pose.walls = _physics->LayerVersion(_obstacleMask);
    return pose;
}

// Angles are degrees of yaw: 0 gives (0, 0, 1) and 90 gives (1, 0, 0). A local angle is first
// offset by the ghost's own yaw; the result is flat and of unit length.
platform::Vec3 UnitFieldOfView::GetDirFromAngle(float angle, bool angleIsGlobal) const {
    if (!angleIsGlobal) angle += GetTransform().EulerAngles().y;
    const float a = angle * kDegToRad;
    return {std::sin(a), 0.0f, std::cos(a)};
}

void UnitFieldOfView::FindVisibleTargets(float viewAngle, float viewRadius, bool inFrontView) {
    const platform::Vec3 position = GetTransform().Position();
    // The sphere is raised, but the angle, distance and obstacle tests below start from the
    // ghost's own position.
    _physics->OverlapSphere(position + platform::Vec3(0.0f, kSightSphereHeight, 0.0f), viewRadius,
                            _targetMask, _overlaps);
    if (_overlaps.empty()) return;
    // Half to each side of the axis: a view angle of 90 accepts targets less than 45 degrees off
    // it, and exactly 45 is outside.
    const float half = viewAngle * 0.5f;
    const platform::Vec3 forward = GetTransform().Forward();
    const platform::Vec3 axis = inFrontView ? forward : -forward;
    for (platform::Collider* collider : _overlaps) {
        platform::Transform& target = collider->GetTransform();
        const platform::Vec3 targetPosition = target.Position();
        const platform::Vec3 d = platform::NormalizedOrZero(targetPosition - position);
        if (!(platform::AngleBetween(axis, d) < half)) continue;
        const float distance = platform::Distance(position, targetPosition);
        // The ray ends at the target's distance, so a wall behind the target does not hide it.
        if (_physics->Raycast(position, d, distance, _obstacleMask)) continue;
        const UnitInfo* info = collider->GetComponent<UnitInfo>();
        if (!info || !info->isPlayer) continue;
        // The loop goes on after a match, so the last player found wins, and a find in the rear
        // pass replaces one from the front pass.
        VisiblePlayer = &target;
        LastPlayerPosition = targetPosition;
        LastPlayerDirection = target.Forward();
    }
}

ViewCastInfo UnitFieldOfView::ViewCast(float globalAngle, float viewRadius) {
    return ViewCastAlong(globalAngle, GetDirFromAngle(globalAngle, true), viewRadius);
}

// During a sweep the ray goes through the prepared fan from the sweep's origin, which for an owed
// fan is the stored position. Otherwise it is a plain raycast from where the ghost is now.
ViewCastInfo UnitFieldOfView::ViewCastAlong(float globalAngle, const platform::Vec3& dir,
                                            float viewRadius) {
    const platform::Vec3 origin = _sweepFan ? _sweepOrigin : GetTransform().Position();
    platform::RaycastHit hit;
    const bool hitted = _sweepFan ? _sweepFan->Cast(dir, viewRadius, &hit)
                                  : _physics->Raycast(origin, dir, viewRadius, _obstacleMask, &hit);
    if (hitted) {
        return {true, hit.point, hit.distance, globalAngle};
    }
    // A miss reports the full radius as its distance, so two neighbouring misses never differ in
    // distance.
    return {false, origin + dir * viewRadius, viewRadius, globalAngle};
}

// Bisects the angle between two neighbouring rays. A midpoint that agrees with the first ray, in
// hit flag and in distance within the threshold, moves the lower bound; any other moves the upper.
// Between 10 and 14 degrees it casts 12, then 11 or 13, halving the gap each time.
EdgeInfo UnitFieldOfView::FindEdge(const ViewCastInfo& minViewCast,
                                   const ViewCastInfo& maxViewCast, float range) {
    float minAngle = minViewCast.Angle;
    float maxAngle = maxViewCast.Angle;
    platform::Vec3 pointA(0.0f);
    platform::Vec3 pointB(0.0f);
    for (int i = 0; i < _edgeResolveIterations; ++i) {
        const float angle = (minAngle + maxAngle) * 0.5f;
        const ViewCastInfo cast = ViewCast(angle, range);
        const bool exceeded = std::fabs(minViewCast.Distance - cast.Distance) > _edgeDstThreshold;
        if (cast.Hitted == minViewCast.Hitted && !exceeded) {
            minAngle = angle;
            pointA = cast.Point;
        } else {
            maxAngle = angle;
            pointB = cast.Point;
        }
    }
    return {pointA, pointB};
}

// Appends one sector's outline to _viewPoints without clearing it. An angle of 90 at resolution
// 0.5 gives 45 steps of 2 degrees, hence 46 rays, as both ends are cast.
void UnitFieldOfView::Sweep(const platform::Vec3& origin, float startAngle, float angle,
                            float radius, platform::RayFan& fan, SweepRays& rays) {
    fan.Begin(*_physics, origin, radius, _obstacleMask, startAngle, angle);
    _sweepFan = &fan;
    _sweepOrigin = origin;
    // A count that rounds to 0 (or below) casts the one ray at the start angle.
    const int n = std::max(0, platform::RoundToInt(angle * _meshResolution));
    // With no steps the division is skipped and the loop casts the start angle alone.
    const float step = n > 0 ? angle / static_cast<float>(n) : 0.0f;
    // A ghost that walks without turning sweeps the same yaws again: their directions are
    // kept from the last pass.
    if (!rays.valid || rays.startAngle != startAngle || rays.step != step || rays.count != n + 1) {
        rays.dirs.resize(static_cast<std::size_t>(n) + 1);
        for (int i = 0; i <= n; ++i)
            rays.dirs[static_cast<std::size_t>(i)] = GetDirFromAngle(startAngle + step * static_cast<float>(i), true);
        rays.valid = true;
        rays.startAngle = startAngle;
        rays.step = step;
        rays.count = n + 1;
    }
    const platform::Vec3 zero(0.0f);
    ViewCastInfo previous;
    for (int i = 0; i <= n; ++i) {
        const ViewCastInfo cast =
            ViewCastAlong(startAngle + step * static_cast<float>(i), rays.dirs[static_cast<std::size_t>(i)], radius);
        if (i > 0) {
            const bool exceeded = std::fabs(previous.Distance - cast.Distance) > _edgeDstThreshold;
            // An edge lies between a hit and a miss, or between two hits too far apart in depth:
            // with a threshold of 0.5, distances 3 and 5 are refined, 3 and 3.2 are not.
            if (previous.Hitted != cast.Hitted || (previous.Hitted && cast.Hitted && exceeded)) {
                const EdgeInfo edge = FindEdge(previous, cast, radius);
                // A zero vector marks a side the bisection never moved; adding it would pull the
                // outline to the world origin. The order PointA, PointB, then the cast's point
                // keeps the outline in order of angle.
                if (edge.PointA != zero) _viewPoints.push_back(edge.PointA);
                if (edge.PointB != zero) _viewPoints.push_back(edge.PointB);
            }
        }
        _viewPoints.push_back(cast.Point);
        previous = cast;
    }
    // Without this reset, later ViewCast calls would still use this sweep's fan and origin.
    _sweepFan = nullptr;
}

void UnitFieldOfView::DrawFieldOfView(const FanPose& pose) {
    _builtPose = pose;
    _fanBuilt = true;
    _viewPoints.clear();
    const float yaw = pose.yaw;
    // With yaw 30 and a front angle of 90 this sweeps from -15 to 75. A rear angle of 270 then
    // runs from 75 to 345, which is -15 again, closing the circle.
    Sweep(pose.position, yaw - pose.angleOfView * 0.5f, pose.angleOfView, pose.rangeOfView,
          _frontFan, _frontRays);
    Sweep(pose.position, yaw + 180.0f - pose.leftoverAngleOfView * 0.5f,
          pose.leftoverAngleOfView, pose.aroundAreaOfView, _rearFan, _rearRays);

    // A triangle fan around the ghost's origin, in the ghost's local space.
    const platform::Mat4& toLocal = pose.toLocal;
    const std::size_t m = _viewPoints.size();
    _vertices.resize(m + 1);
    _vertices[0] = platform::Vec3(0.0f);
    for (std::size_t k = 0; k < m; ++k) {
        _vertices[k + 1] = platform::Vec3(toLocal * platform::Vec4(_viewPoints[k], 1.0f));
    }
    _triangles.clear();
    // Three points give the triangles (0, 1, 2) and (0, 2, 3). Writing k + 1 < m avoids the
    // unsigned wrap of m - 1 when there are no points.
    for (std::size_t k = 0; k + 1 < m; ++k) {
        _triangles.push_back(0);
        _triangles.push_back(static_cast<int>(k + 1));
        _triangles.push_back(static_cast<int>(k + 2));
    }
    _FOWMesh->Clear();
    _FOWMesh->SetVertices(_vertices);
    _FOWMesh->SetTriangles(_triangles);
    _FOWMesh->RecalculateNormals();
}

void UnitFieldOfView::SetFOWColor() {
    if (!_FOWRenderer) return;
    const platform::AssetRef<platform::Material>* chosen = nullptr;
    switch (FOWMode) {
        case FOWMaterial::alarm: chosen = &_alarmFOWMaterial; break;
        case FOWMaterial::attention: chosen = &_attentionFOWMaterial; break;
        case FOWMaterial::calm: chosen = &_calmFOWMaterial; break;
        // An unlisted mode leaves the current material in place, and past the switch chosen is
        // never null.
        default: return;
    }
    // Compared first, so the renderer is touched only when the material really changes.
    if (_FOWRenderer->GetMaterial() != chosen->Get()) {
        _FOWRenderer->SetMaterial(std::static_pointer_cast<platform::Material>(chosen->Untyped()),
                                  chosen->Name());
    }
}

int UnitFieldOfView::FanVertexCount() const {
    return _FOWMesh ? static_cast<int>(_FOWMesh->Vertices().size()) : 0;
}

}  // namespace game
