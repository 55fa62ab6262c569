#pragma once
// A ghost's scent sphere: a sphere trigger on an object of the ghost that reports the player's
// collider entering it, so the ghost can sense a player close behind a wall. Whether a wall
// stands between them and whether the ghost's stage allows sensing is the subscriber's
// decision. The radius is the rear view reach, AroundAreaOfView, from start and its escape
// value once the ghost's book has vanished. Only entries are reported: a player who stays
// inside is reported again only after leaving and coming back.
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace platform {
class SphereCollider;
}  // namespace platform

namespace game {

class BookDeactivating;

// Subscriber type of OnSense: takes the entering player's transform.
using Sense = std::function<void(platform::Transform&)>;

class FlairArea : public platform::Component {
public:
    // Raised with the player's transform when his collider enters the sphere. The ghost's
    // state machine subscribes when it is created.
    platform::Event<platform::Transform&> OnSense;

    FlairArea();
    ~FlairArea() override;

    void DeclareFields(platform::FieldVisitor& v) override;
    // Takes the sphere of its own object, sets its radius to AroundAreaOfView and listens to
    // the book's vanishing.
    void OnStart() override;
    void OnTriggerEnter(platform::Collider& other) override;
    // Stops listening to the book, which may outlive this ghost.
    void OnDestroy() override;

    // Listener of OnBookDisappearing: the radius becomes AroundAreaOfViewEscape.
    void ChangeRadius(BookDeactivating& bookDeactivator);

    // The sphere's radius now (local units); 0 before start.
    float Radius() const;

private:
    std::string _playerTag = "Player";
    platform::Ref<BookDeactivating> _bookDeactivator;
    platform::Ref<platform::SphereCollider> _detectingArea;
    bool _subscribed = false;
};

}  // namespace game
