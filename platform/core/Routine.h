#pragma once
// Timed routines as C++20 coroutines. A function returning Routine is started on a component
// (Component::StartRoutine); its first step runs before StartRoutine returns, which gives a
// RoutineHandle, or a null handle when the routine ended during that step.
//
// Awaitables (use only inside a started routine):
//   co_await WaitSeconds(s)      resumes in the frame-routine phase of the first frame whose
//                                level time (Clock::LevelTime) is >= the time of the wait + s
//                                (never in the pass in which it suspended);
//   co_await NextFrame()         resumes in the frame-routine phase of the next frame (a wait
//                                begun in a physics step resumes in the following frame);
//   co_await NextPhysicsStep()   resumes after the OnPhysicsStep hooks of the next physics
//                                step; inside, DeltaTime() is the physics step;
//   co_await WaitRoutine(h)      resumes in the frame-routine phase once h has ended (at once
//                                when h is null or already ended).
// Within one phase routines resume in the order they were started; a routine whose owner's
// object is inactive does not resume, and one started on a destroyed object does not start.
// A routine ends when it returns, when it is stopped, or when its owner component's object is
// deactivated or destroyed; its coroutine frame is destroyed then. Stopping an ended routine
// or a null handle does nothing; stopping the routine that is running right now ends it when
// it next suspends. A handle is never cleared by the engine: IsRunning() tells whether its
// routine is still going.
#include "platform/core/CoroutineSupport.h"
#include <cstdint>
#include <memory>

namespace platform {

class Component;
struct RoutineState;

class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> state) : _state(std::move(state)) {}
    // True for a handle that names a routine (running or ended), false for the null handle.
    explicit operator bool() const { return _state != nullptr; }
    bool IsNull() const { return _state == nullptr; }
    bool IsRunning() const;
    bool operator==(const RoutineHandle& other) const { return _state == other._state; }
    const std::shared_ptr<RoutineState>& State() const { return _state; }

private:
    std::shared_ptr<RoutineState> _state;
};

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;  // set when the routine is started
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& o) noexcept : _handle(o._handle) { o._handle = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle Release() {
        Handle h = _handle;
        _handle = nullptr;
        return h;
    }

private:
    Handle _handle = nullptr;
};

enum class WaitKind { None, Seconds, Frame, PhysicsStep, Routine };

// Shared between the scheduler and the handles. Engine-internal.
struct RoutineState {
    Routine::Handle coroutine = nullptr;
    Component* owner = nullptr;
    WaitKind wait = WaitKind::None;
    double wakeTime = 0.0;
    std::shared_ptr<RoutineState> waitFor;
    std::uint64_t suspendedInPass = 0;
    bool ended = false;
    bool running = false;
    bool stopRequested = false;
    void* scheduler = nullptr;
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct NextPhysicsStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitRoutine {
    // A constructor rather than aggregate initialisation: g++ 12 destroys an aggregate
    // awaiter's members twice when it is a temporary in a co_await expression.
    WaitRoutine(RoutineHandle handle) : other(std::move(handle)) {}
    RoutineHandle other;
    bool await_ready() const noexcept { return !other.IsRunning(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace platform
