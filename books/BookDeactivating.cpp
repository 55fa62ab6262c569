/*
 * Plays the vanishing as one routine, started by the trigger's event and driven by waits for
 * seconds and then for physics steps. The start hook has to run before the pick-up: until then the
 * four option values are zero, and a vanishing begun with them would skip the spin-up. The routine
 * ends by setting the flag, logging and raising the event, in that order.
 */
#include "books/BookDeactivating.h"

#include "books/BookCollisionHandler.h"
#include "effects/IdleRotater.h"
#include "platform/core/Scene.h"
#include "platform/animation/Animator.h"
#include "platform/core/Clock.h"
#include "platform/core/EventLog.h"
#include "platform/core/SceneObject.h"
#include "platform/effects/ParticleEffect.h"
#include "settings/BookOptions.h"

namespace game {

namespace {
// Elapsed spin-up time is counted in whole physics steps: a step's game time is its own, so
// the number of spin increments does not depend on how many steps a frame happens to run.
// Tolerance in seconds for comparing that count with the duration.
constexpr double kStepTimeTolerance = 1e-6;
}  // namespace

void BookDeactivating::DeclareFields(platform::FieldVisitor& v) {
    v("_animator", _animator);
    v("_ambientEffect", _ambientEffect);
    v("_explosionEffect", _explosionEffect);
    v("_bookHandler", _bookHandler);
    v("_book", _book);
}

void BookDeactivating::OnCreate() {
    if (!_bookHandler) return;
    _bookHandler->OnTakingBook.Subscribe(this, &BookDeactivating::Deactivating);
    _subscribed = true;
}

void BookDeactivating::OnStart() {
    const BookOptions& options = GetScene().Service<BookOptions>();
    _deactivateDuration = options.DeactivatingDuration;
    _rotateAcceleration = options.RotateAcceleration;
    _animationLengthMult = options.AnimationLengthMult;
    _animationSpeed = options.AnimationSpeed;
}

void BookDeactivating::OnDestroy() {
    if (_subscribed && _bookHandler)
        _bookHandler->OnTakingBook.Unsubscribe(this, &BookDeactivating::Deactivating);
    _subscribed = false;
}

void BookDeactivating::Deactivating(BookCollisionHandler& /*coll*/) {
    StartRoutine(BookDeactivatingEffects(_deactivateDuration, _rotateAcceleration));
}

platform::Routine BookDeactivating::BookDeactivatingEffects(float duration, float acceleration) {
    _animator->SetFloat("ClosingSpeedMult", _animationSpeed);
    _animator->SetTrigger("Deactivate");
    _ambientEffect->Play();
    // Read once and then carried on in the local, so each step adds to the routine's own running
    // value.
    float rate = _ambientEffect->EmissionRate();

    co_await platform::WaitSeconds{_animator->CurrentStateLength(0) * _animationLengthMult};

    const std::uint64_t firstStep = Time().PhysicsStepCount();
    auto elapsed = [&] {
        return static_cast<double>(Time().PhysicsStepCount() - firstStep) * platform::Clock::kPhysicsStep;
    };
    // With a step of 0.02 s a duration of 0.05 s takes three steps, since 0.04 is still short of
    // it and 0.06 is not. The tolerance keeps a duration of exactly fifty steps from gaining a
    // fifty-first through rounding.
    while (elapsed() < static_cast<double>(duration) - kStepTimeTolerance) {
        _book->RotationSpeed += acceleration;
        co_await platform::NextPhysicsStep{};
        // The speed itself grows, so the rate rises faster and faster: from speed 0 with
        // acceleration 10, the first three steps add 0.1, 0.2 and 0.3.
        rate += _book->RotationSpeed / 100.0f;
        _ambientEffect->SetEmissionRate(rate);
    }

    _ambientEffect->Stop();
    _book->Object().SetActive(false);
    _explosionEffect->Play();
    // Set ahead of the raise so that a listener asking Vanished gets true.
    _vanished = true;
    platform::LogEvent(GetScene(), "bookVanished", {{"book", Object().Id()}});
    OnBookDisappearing.Raise(*this);
}

void BookDeactivating::AnimatorUses(std::vector<platform::AnimatorUse>& out) const {
    out.push_back({"_animator", _animator.Get(), "ClosingSpeedMult", platform::AnimatorParameterKind::Float});
    out.push_back({"_animator", _animator.Get(), "Deactivate", platform::AnimatorParameterKind::Trigger});
}

}  // namespace game
