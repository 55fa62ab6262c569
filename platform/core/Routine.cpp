/*
 * Runs coroutines cooperatively: Start takes over a frame and resumes it until its first wait, and
 * RunPhase later resumes those whose wait is over. An awaitable stores its wait in the
 * RoutineState that the promise points to, and Due reads it back. Every ending goes through
 * Finish, which destroys the frame but leaves the list entry for later removal. Handles share the
 * state, so they can still be asked about a routine after its frame is gone.
 */
#include "platform/core/Routine.h"

#include <cassert>
#include <cstdio>
#include <exception>

#include "platform/core/RoutineRunner.h"
#include "platform/core/SceneObject.h"

namespace platform {

namespace {

// Wake times are compared with this slack: game time is a sum of float frame times, so a
// wait of 0.5 s over 25 frames of 0.02 s would otherwise miss its frame by a rounding error.
constexpr double kWakeSlackSeconds = 1e-5;

RoutineRunner& RunnerOf(Routine::Handle h) {
    RoutineState* state = h.promise().state;
    assert(state && "co_await a routine awaitable only inside a routine started with StartRoutine");
    return *static_cast<RoutineRunner*>(state->scheduler);
}

// The recorded pass number lets RunPhase skip a routine that has already suspended in the pass
// under way, so a zero-second wait cannot resume twice in one pass.
void Suspend(Routine::Handle h, WaitKind kind) {
    RoutineState& state = *h.promise().state;
    state.wait = kind;
    state.suspendedInPass = RunnerOf(h).Pass();
}

}  // namespace

// Routine -------------------------------------------------------------------------------------

void Routine::promise_type::unhandled_exception() { throw; }

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (_handle) _handle.destroy();
        _handle = o._handle;
        o._handle = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) _handle.destroy();
}

// Stays true while the routine is suspended, and after a stop request until the routine next
// suspends.
bool RoutineHandle::IsRunning() const { return _state && !_state->ended; }

// Awaitables ----------------------------------------------------------------------------------

void WaitSeconds::await_suspend(Routine::Handle h) const {
    Suspend(h, WaitKind::Seconds);
    h.promise().state->wakeTime = RunnerOf(h).GetClock().LevelTimePrecise() + seconds;
}

void NextFrame::await_suspend(Routine::Handle h) const {
    Suspend(h, WaitKind::Frame);
    // For this kind of wait wakeTime holds a frame number, not seconds: a wait begun in frame 10
    // stores 11.
    h.promise().state->wakeTime = static_cast<double>(RunnerOf(h).GetClock().FrameCount() + 1);
}

void NextPhysicsStep::await_suspend(Routine::Handle h) const {
    Suspend(h, WaitKind::PhysicsStep);
}

void WaitRoutine::await_suspend(Routine::Handle h) const {
    Suspend(h, WaitKind::Routine);
    // Sharing ownership keeps the awaited state readable after the runner has dropped it from its
    // list.
    h.promise().state->waitFor = other.State();
}

// Scheduler -----------------------------------------------------------------------------------

RoutineRunner::~RoutineRunner() { EndAll(); }

RoutineHandle RoutineRunner::Start(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    auto state = std::make_shared<RoutineState>();
    state->coroutine = h;
    state->owner = &owner;
    state->scheduler = this;
    // Must be set before the first resume, because the awaitables reach the runner through this
    // pointer.
    h.promise().state = state.get();
    _routines.push_back(state);
    ++_running;
    Resume(*state);
    if (state->ended) {
        // If the first step started other routines that are still listed, this entry is no longer
        // last and stays until Compact removes it.
        if (!_routines.empty() && _routines.back() == state) {
            _routines.pop_back();
            --_ended;
        }
        return {};
    }
    return RoutineHandle(std::move(state));
}

void RoutineRunner::Resume(RoutineState& state) {
    state.wait = WaitKind::None;
    if (state.waitFor) state.waitFor.reset();
    state.running = true;
    try {
        // An exception in the routine body is rethrown by the promise and comes out here; the
        // routine is then finished and the exception goes on to the caller of Start or RunPhase.
        state.coroutine.resume();
    } catch (...) {
        state.running = false;
        Finish(state);
        throw;
    }
    state.running = false;
    // The final suspend keeps a completed frame alive, so done() can be read here and Finish
    // destroys the frame exactly once.
    if (state.coroutine.done() || state.stopRequested) Finish(state);
}

void RoutineRunner::Finish(RoutineState& state) {
    if (state.ended) return;
    state.ended = true;
    --_running;
    ++_ended;
    // The frame goes only after the routine has left it; destroying it may run destructors
    // of its locals, which must not find this routine still counted as running.
    Routine::Handle h = state.coroutine;
    // Cleared before the destroy, and ended is already set, so a destructor in the frame that
    // stops this same routine returns early.
    state.coroutine = nullptr;
    state.waitFor.reset();
    if (h) h.destroy();
}

void RoutineRunner::StopState(RoutineState& state) {
    if (state.ended) return;
    if (state.running) {
        state.stopRequested = true;  // ended by whoever resumed it, once it suspends
        return;
    }
    Finish(state);
}

void RoutineRunner::Stop(const RoutineHandle& handle) {
    if (!handle) return;
    StopState(*handle.State());
}

void RoutineRunner::StopAllOf(const Component& owner) {
    if (_running == 0) return;
    // Goes by index because destroying a frame can run code that starts routines and reallocates
    // the list; the states themselves do not move.
    for (std::size_t i = 0; i < _routines.size(); ++i) {
        RoutineState& state = *_routines[i];
        if (!state.ended && state.owner == &owner) StopState(state);
    }
}

void RoutineRunner::EndAll() {
    // The size is read again each time round, so a routine started by a destructor during teardown
    // is ended too.
    for (std::size_t i = 0; i < _routines.size(); ++i) {
        RoutineState& state = *_routines[i];
        if (!state.ended) {
            state.running = false;
            Finish(state);
        }
    }
    _routines.clear();
    _ended = 0;
}

// Examples: a wait of 0.5 s begun at level time 2.0 is due from about 2.49999, while a frame wait
// begun in frame 10 is due from frame 11.
bool RoutineRunner::Due(const RoutineState& state, Phase phase) const {
    switch (state.wait) {
        case WaitKind::PhysicsStep:
            return phase == Phase::PhysicsStep;
        case WaitKind::Frame:
            return phase == Phase::Frame &&
                   static_cast<double>(_clock->FrameCount()) >= state.wakeTime;
        case WaitKind::Seconds:
            return phase == Phase::Frame &&
                   _clock->LevelTimePrecise() + kWakeSlackSeconds >= state.wakeTime;
        case WaitKind::Routine:
            return phase == Phase::Frame && (!state.waitFor || state.waitFor->ended);
        case WaitKind::None:
            return false;
    }
    return false;
}

void RoutineRunner::RunPhase(Phase phase) {
    ++_pass;
    // Routines started during this pass are appended and suspend in this pass, so the
    // size taken now covers everything that may resume.
    const std::size_t count = _routines.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The raw pointer stays valid if Resume starts a routine and the list reallocates. Ended
        // entries are removed only after the loop, which keeps the indices steady.
        RoutineState* state = _routines[i].get();
        if (state->ended || state->running || state->suspendedInPass == _pass) continue;
        if (!Due(*state, phase)) continue;
        // A due routine with an inactive owner keeps its wait unchanged and is looked at again in
        // the next pass.
        if (!state->owner->Object().ActiveInHierarchy()) continue;
        Resume(*state);
    }
    if (_ended > 0) Compact();
}

// With a shift of -12, a wake time of 12.5 becomes 0.5, so a wait with half a second left at level
// time 12 still has it when the clock restarts at 0.
void RoutineRunner::ShiftSecondsWaits(double seconds) {
    for (const std::shared_ptr<RoutineState>& state : _routines)
        if (!state->ended && state->wait == WaitKind::Seconds) state->wakeTime += seconds;
}

void RoutineRunner::Compact() {
    std::erase_if(_routines, [](const std::shared_ptr<RoutineState>& s) { return s->ended; });
    _ended = 0;
}

}  // namespace platform
