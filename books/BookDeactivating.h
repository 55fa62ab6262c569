#pragma once
// The vanishing of a picked-up book, on the book's root object next to its Book record. When
// the book's trigger reports the pick-up, the book closes (animator trigger "Deactivate", at
// the speed "ClosingSpeedMult"), then spins faster every physics step in a growing cloud of
// particles, and finally disappears in an explosion; only then is OnBookDisappearing raised.
// From pick-up to disappearance takes the closing state's length x the length factor, plus
// the spin-up duration rounded up to whole physics steps.
#include <vector>

#include "platform/animation/AnimatorUse.h"
#include <functional>

#include "books/BookCollisionHandler.h"
#include "effects/IdleRotater.h"
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/effects/ParticleEffect.h"

namespace game {

class BookDeactivating;

// Subscriber type of OnBookDisappearing: takes the deactivation whose book vanished.
using BookDisappearing = std::function<void(BookDeactivating&)>;

class BookDeactivating : public platform::Component {
public:
    // Raised once per book, after its model was hidden and the explosion started. Subscribers
    // are called in subscription order (the ghost's escape settings, the marker, the orbit).
    platform::Event<BookDeactivating&> OnBookDisappearing;

    void DeclareFields(platform::FieldVisitor& v) override;
    // Subscribes to the trigger's OnTakingBook, so the deactivation is its first listener.
    void OnCreate() override;
    // Copies the four book values from BookOptions.
    void OnStart() override;
    // The animator names this component sends, for the load-time check (platform/animation/AnimatorUse.h).
    void AnimatorUses(std::vector<platform::AnimatorUse>& out) const;
    void OnDestroy() override;

    // Listener of OnTakingBook: starts the vanishing (once per book; it cannot be stopped).
    void Deactivating(BookCollisionHandler& coll);

    // True once OnBookDisappearing was raised (the dump reports it).
    bool Vanished() const { return _vanished; }

private:
    platform::Routine BookDeactivatingEffects(float duration, float acceleration);

    platform::Ref<platform::Animator> _animator;
    platform::Ref<platform::ParticleEffect> _ambientEffect;
    platform::Ref<platform::ParticleEffect> _explosionEffect;
    platform::Ref<BookCollisionHandler> _bookHandler;
    platform::Ref<IdleRotater> _book;
    float _deactivateDuration = 0.0f;   // seconds of spin-up
    float _rotateAcceleration = 0.0f;   // degrees per physics step, added every step
    float _animationLengthMult = 0.0f;  // factor on the closing state's length
    float _animationSpeed = 0.0f;       // playback speed of the closing animation
    bool _vanished = false;
    bool _subscribed = false;
};

}  // namespace game
