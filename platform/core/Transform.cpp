/*
 * Works out world placement by walking the parent chain on every call; no world value is stored,
 * so none can go stale. World setters convert into the parent's space and end in a local setter,
 * which writes its field and then calls Touched(). That raises the version counts and tells
 * watchers at once, entering only subtrees marked as watched. SetParent bypasses the setters,
 * because links, version, placement and scene lists have to change together in a fixed order.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cassert>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace platform {

namespace {
// Shared by the transforms of all scenes. A plain integer, so transforms must not be written from
// two threads at once.
std::uint64_t gGlobalVersion = 1;

// A zero divisor gives 0 instead of infinity or NaN, so a flattened axis (scale 0) maps back to
// local 0.
Vec3 SafeDivide(const Vec3& a, const Vec3& b) {
    auto div = [](float x, float y) { return y == 0.0f ? 0.0f : x / y; };
    return Vec3(div(a.x, b.x), div(a.y, b.y), div(a.z, b.z));
}
}  // namespace

std::uint64_t Transform::GlobalVersion() { return gGlobalVersion; }

// A transform has no token of its own: a reference to it ends with its object.
std::weak_ptr<char> Transform::LifeToken() const { return _object->LifeToken(); }

// Call it after the fields are written, since watchers run inside this call and may read the new
// placement.
void Transform::Touched() {
    // Descendants' versions include this one (see Version), so only watchers need a visit.
    ++gGlobalVersion;
    ++_version;
    if (_watchedBelow) NotifySubtree();
}

void Transform::NotifySubtree() {
    NotifyWatchers();
    // Index loop, as in NotifyWatchers.
    for (std::size_t i = 0; i < _children.size(); ++i)
        if (_children[i]->_watchedBelow) _children[i]->NotifySubtree();
}

void Transform::NotifyWatchers() {
    // Index loop: a watcher is told only to set a mark, but stays safe if it unwatches.
    for (std::size_t i = 0; i < _watchers.size(); ++i) _watchers[i]->TransformChanged();
}

// Stops at the first marked transform, because the ancestors of a marked one are marked too.
// SetParent has to keep that true.
void Transform::MarkWatchedUp() {
    for (Transform* t = this; t && !t->_watchedBelow; t = t->_parent) t->_watchedBelow = true;
}

void Transform::AddWatcher(TransformWatcher& watcher) {
    _watchers.push_back(&watcher);
    MarkWatchedUp();
}

// Drops one entry per call, so a watcher added twice needs two removals. An unknown watcher is
// ignored.
void Transform::RemoveWatcher(TransformWatcher& watcher) {
    auto it = std::find(_watchers.begin(), _watchers.end(), &watcher);
    if (it != _watchers.end()) _watchers.erase(it);
}

void Transform::SetLocalPosition(const Vec3& p) {
    _localPosition = p;
    Touched();
}

void Transform::SetLocalRotation(const Quat& q) {
    // Normalizing keeps rounding errors from building up over repeated rotations.
    _localRotation = glm::normalize(q);
    Touched();
}

void Transform::SetLocalScale(const Vec3& s) {
    _localScale = s;
    Touched();
}

Vec3 Transform::LocalEulerAngles() const { return RotationToEuler(_localRotation); }

void Transform::SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(EulerToRotation(degrees)); }

Vec3 Transform::Position() const {
    return _parent ? _parent->TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(const Vec3& world) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(world) : world);
}

Quat Transform::Rotation() const {
    return _parent ? glm::normalize(_parent->Rotation() * _localRotation) : _localRotation;
}

// World rotation is parent * local, so the parent's inverse goes on the left.
void Transform::SetRotation(const Quat& world) {
    SetLocalRotation(_parent ? glm::inverse(_parent->Rotation()) * world : world);
}

Vec3 Transform::EulerAngles() const { return RotationToEuler(Rotation()); }

void Transform::SetEulerAngles(const Vec3& degrees) { SetRotation(EulerToRotation(degrees)); }

// Multiplies per axis and ignores rotations in between, so below a rotated, unevenly scaled parent
// it only approximates what LocalToWorld() does.
Vec3 Transform::LossyScale() const {
    return _parent ? _parent->LossyScale() * _localScale : _localScale;
}

Vec3 Transform::Forward() const { return Rotation() * kWorldForward; }
Vec3 Transform::Right() const { return Rotation() * kWorldRight; }
Vec3 Transform::Up() const { return Rotation() * kWorldUp; }

void Transform::Translate(const Vec3& delta, Space space) {
    // Rotated but not scaled: with scale 2, a delta of (0, 0, 1) still moves one world unit.
    const Vec3 worldDelta = space == Space::Self ? Rotation() * delta : delta;
    SetPosition(Position() + worldDelta);
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
    const Vec3 direction = worldPoint - Position();
    if (NormalizedOrZero(direction) == Vec3(0.0f)) return;  // no direction to face
    SetRotation(LookRotation(direction, up));
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == _parent) return;
    assert((!parent || !parent->IsChildOf(*this)) && "a transform cannot become its own descendant");
    // Repeats the assert's test for builds without asserts: a cycle would make every walk up the
    // chain endless.
    if (parent && parent->IsChildOf(*this)) return;
    // World values and the active state depend on _parent, so they are read before it changes.
    const Vec3 worldPosition = Position();
    const Quat worldRotation = Rotation();
    const Vec3 worldScale = LossyScale();
    // Example: own count 3 below a parent at 10 gives 13. Below a new parent at 4 it would read 7,
    // so 6 is added to the own count, and Touched() then makes it 14.
    const std::uint64_t versionBefore = Version();
    Scene& scene = _object->GetScene();
    const bool wasActive = _object->ActiveInHierarchy();
    scene.DetachFromParent(*_object);
    _parent = parent;
    // Starts at the parent: this transform is already marked, so a walk from here would stop at
    // once.
    if (_watchedBelow && parent) parent->MarkWatchedUp();
    // The new chain may count fewer changes than the old one: the version must still grow.
    if (const std::uint64_t versionNow = Version(); versionNow <= versionBefore)
        _version += versionBefore - versionNow;
    if (parent) {
        parent->_children.push_back(this);
    } else if (_object->IsTemplate()) {
        scene._templateRoots.push_back(_object);
    } else {
        scene._roots.push_back(_object);
    }
    if (keepWorld) {
        // Written straight to the fields so that watchers are told once, by Touched() below, and
        // never see a half-converted placement.
        _localPosition = parent ? parent->InverseTransformPoint(worldPosition) : worldPosition;
        _localRotation = parent ? glm::normalize(glm::inverse(parent->Rotation()) * worldRotation)
                                : worldRotation;
        _localScale = parent ? SafeDivide(worldScale, parent->LossyScale()) : worldScale;
    }
    Touched();
    scene.NotifyStructureChanged();
    _object->UpdateActiveInHierarchy();
    if (wasActive != _object->ActiveInHierarchy()) scene.RefreshActivity(*_object);
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    const Vec3 inParent = _localPosition + _localRotation * (_localScale * local);
    return _parent ? _parent->TransformPoint(inParent) : inParent;
}

// Undoes the outermost ancestor first, then this transform's translation, rotation and scale.
// Example: at x = 10 with scale 2 and no rotation, world x = 14 gives (14 - 10) / 2 = 2.
Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    const Vec3 inParent = _parent ? _parent->InverseTransformPoint(world) : world;
    return SafeDivide(glm::inverse(_localRotation) * (inParent - _localPosition), _localScale);
}

Vec3 Transform::TransformDirection(const Vec3& local) const { return Rotation() * local; }

Vec3 Transform::InverseTransformDirection(const Vec3& world) const {
    return glm::inverse(Rotation()) * world;
}

Mat4 Transform::LocalToWorld() const {
    // Scale, then rotation, then translation, the same order as TransformPoint; the two must stay
    // in step.
    Mat4 local = glm::translate(Mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                 glm::scale(Mat4(1.0f), _localScale);
    return _parent ? _parent->LocalToWorld() * local : local;
}

Mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

}  // namespace platform
