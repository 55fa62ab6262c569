/*
 * Sizes the trigger sphere from the calm options at start and from the escape options once the
 * book vanishes, and passes entries by objects with the player's tag on to OnSense. OnStart must
 * find the sphere first, since a radius change without one does nothing.
 */
#include "ai/FlairArea.h"

#include "books/BookDeactivating.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/SphereCollider.h"
#include "settings/AIOptions.h"

namespace game {

FlairArea::FlairArea() = default;
FlairArea::~FlairArea() = default;

void FlairArea::DeclareFields(platform::FieldVisitor& v) {
    v("_playerTag", _playerTag);
    v("_bookDeactivator", _bookDeactivator);
}

void FlairArea::OnStart() {
    _detectingArea = GetComponent<platform::SphereCollider>();
    if (_detectingArea) _detectingArea->SetRadius(GetScene().Service<AIOptions>().Calm.AroundAreaOfView);
    // _subscribed prevents a second subscription if start runs again and tells OnDestroy whether
    // there is one to remove.
    if (_bookDeactivator && !_subscribed) {
        _bookDeactivator->OnBookDisappearing.Subscribe(this, &FlairArea::ChangeRadius);
        _subscribed = true;
    }
}

void FlairArea::OnDestroy() {
    if (_subscribed && _bookDeactivator)
        _bookDeactivator->OnBookDisappearing.Unsubscribe(this, &FlairArea::ChangeRadius);
    _subscribed = false;
}

void FlairArea::ChangeRadius(BookDeactivating&) {
    if (_detectingArea) _detectingArea->SetRadius(GetScene().Service<AIOptions>().Escape.AroundAreaOfView);
}

void FlairArea::OnTriggerEnter(platform::Collider& other) {
    if (other.Object().Tag() == _playerTag && OnSense.HasSubscribers()) {
        OnSense.Raise(other.GetTransform());
    }
}

float FlairArea::Radius() const { return _detectingArea ? _detectingArea->radius : 0.0f; }

}  // namespace game
