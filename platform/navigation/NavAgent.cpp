#include "platform/navigation/NavAgent.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavigationWorld.h"

namespace platform {

namespace {
// An agent within its stopping distance plus this much of the end of its path (world units,
// horizontally) has arrived: float positions cannot land exactly on the stopping point, and
// an agent a rounding error short of it would otherwise creep towards it for ever.
constexpr float kArrivalTolerance = 1e-3f;

float FlatDistance(const Vec3& a, const Vec3& b) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    return std::sqrt(dx * dx + dz * dz);
}
}  // namespace

void NavAgent::DeclareFields(FieldVisitor& v) {
    v("speed", speed, Range{0.0, 20.0});
    v("stoppingDistance", stoppingDistance, Range{0.0, 10.0});
    v("angularSpeed", angularSpeed, Range{0.0, 3600.0});
    v("updateRotation", updateRotation);
}

Vec3 NavAgent::Destination() const {
    return _hasDestination ? _destination : GetTransform().Position();
}

bool NavAgent::SetDestination(const Vec3& destination) {
    _destination = destination;
    _hasDestination = true;
    if (!Plan()) return false;
    // Already there: nothing to walk, and callers read "no path" as arrival.
    if (RemainingDistance() <= stoppingDistance + kArrivalTolerance) Arrive();
    return true;
}

bool NavAgent::Plan() {
    _hasPath = false;
    _corners.clear();
    NavigationWorld* world = GetScene().FindService<NavigationWorld>();
    if (!world) return false;
    _meshVersion = world->MeshVersion();
    const Vec3 position = GetTransform().Position();
    if (!world->CalculatePath(position, _destination, _corners) || _corners.empty()) {
        _corners.clear();
        return false;
    }
    // The path starts where the agent stands (its own height kept), not at the snapped start.
    _corners.front() = position;
    for (std::size_t i = 1; i < _corners.size(); ++i) _corners[i].y = position.y;
    _hasPath = true;
    return true;
}

bool NavAgent::CalculatePath(const Vec3& target, std::vector<Vec3>& corners) const {
    corners.clear();
    const NavigationWorld* world = GetScene().FindService<NavigationWorld>();
    if (!world) return false;
    const Vec3 position = GetTransform().Position();
    if (!world->CalculatePath(position, target, corners) || corners.empty()) {
        corners.clear();
        return false;
    }
    // Same start and height as a path the agent would follow.
    corners.front() = position;
    for (std::size_t i = 1; i < corners.size(); ++i) corners[i].y = position.y;
    return true;
}

NavPathSource NavAgent::PathsFromHere() const {
    const NavigationWorld* world = GetScene().FindService<NavigationWorld>();
    return world ? world->PathsFrom(GetTransform().Position()) : NavPathSource{};
}

bool NavAgent::CalculatePath(const NavPathSource& source, const Vec3& target,
                             std::vector<Vec3>& corners, int maxCorners) const {
    if (source.FindPath(target, corners, maxCorners) == NavPathStatus::None || corners.empty()) {
        corners.clear();
        return false;
    }
    const Vec3 position = source.From();
    corners.front() = position;
    for (std::size_t i = 1; i < corners.size(); ++i) corners[i].y = position.y;
    return true;
}

void NavAgent::ResetPath() {
    _hasPath = false;
    _corners.clear();
    _velocity = Vec3(0.0f);
}

void NavAgent::Arrive() { ResetPath(); }

float NavAgent::RemainingDistance() const {
    float total = 0.0f;
    for (std::size_t i = 1; i < _corners.size(); ++i)
        total += FlatDistance(_corners[i - 1], _corners[i]);
    return total;
}

void NavAgent::OnDisable() { ResetPath(); }

void NavAgent::TurnTowards(const Vec3& direction, float dt) {
    const Vec3 flat = NormalizedOrZero(Vec3(direction.x, 0.0f, direction.z));
    if (flat == Vec3(0.0f)) return;
    Transform& t = GetTransform();
    const Quat target = LookRotation(flat);
    const Quat current = t.Rotation();
    const float angle = AngleBetween(t.Forward(), flat);
    const float maxStep = std::max(0.0f, angularSpeed) * dt;
    if (angle <= maxStep || angle <= 0.0f) {
        t.SetRotation(target);
    } else {
        t.SetRotation(Slerp(current, target, maxStep / angle));
    }
}

void NavAgent::OnPhysicsStep() {
    _velocity = Vec3(0.0f);
    if (!_hasPath) return;
    // A re-bake replaced the mesh under the path: plan again to the same destination.
    if (const NavigationWorld* world = GetScene().FindService<NavigationWorld>();
        !world || world->MeshVersion() != _meshVersion) {
        if (!Plan()) return;
    }
    Transform& t = GetTransform();
    Vec3 position = t.Position();
    _corners.front() = position;
    const float stopAt = stoppingDistance + kArrivalTolerance;
    if (RemainingDistance() <= stopAt) {
        Arrive();
        return;
    }
    const float dt = Time().DeltaTime();
    float budget = std::max(0.0f, speed) * dt;
    if (budget <= 0.0f) return;  // held in place, path kept
    // Never walk past the stopping point.
    budget = std::min(budget, RemainingDistance() - stoppingDistance);
    const Vec3 start = position;
    Vec3 heading(0.0f);
    while (budget > 0.0f && _corners.size() >= 2) {
        const Vec3 next(_corners[1].x, position.y, _corners[1].z);
        const float leg = FlatDistance(position, next);
        if (leg > budget) {
            heading = (next - position) / leg;
            position += heading * budget;
            budget = 0.0f;
            break;
        }
        heading = leg > 0.0f ? (next - position) / leg : heading;
        position = next;
        budget -= leg;
        _corners.erase(_corners.begin() + 1);
    }
    _corners.front() = position;
    t.SetPosition(position);
    if (dt > 0.0f) _velocity = (position - start) / dt;
    if (updateRotation) TurnTowards(heading, dt);
    // A step that could not move it (the position no longer changes in float) is as close as
    // it gets: it arrives instead of keeping a path it can never finish.
    if (_corners.size() < 2 || RemainingDistance() <= stopAt || position == start) Arrive();
}

}  // namespace platform
