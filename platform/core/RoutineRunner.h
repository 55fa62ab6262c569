#pragma once
// Engine-internal: the routine scheduler that Scene drives. Keeps every routine in the order
// it was started and resumes the ones whose wait is over when Scene runs a routine phase.
// Not for game code.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Routine.h"

namespace platform {

class RoutineRunner {
public:
    enum class Phase { PhysicsStep, Frame };

    explicit RoutineRunner(const Clock& clock) : _clock(&clock) {}
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAllOf(const Component& owner);
    // Ends every routine at once (scene teardown); frames are destroyed, nothing resumes.
    void EndAll();
    // Resumes, in start order, every routine whose wait ends in this phase.
    void RunPhase(Phase phase);
    // Moves the wake time of every routine waiting for seconds by `seconds` (the level clock
    // restarting under the routines of objects that survive a reload).
    void ShiftSecondsWaits(double seconds);
    std::size_t RunningCount() const { return _running; }

    // Read by the awaitables when a routine suspends.
    std::uint64_t Pass() const { return _pass; }
    const Clock& GetClock() const { return *_clock; }

private:
    void Resume(RoutineState& state);
    void Finish(RoutineState& state);
    void StopState(RoutineState& state);
    bool Due(const RoutineState& state, Phase phase) const;
    void Compact();

    const Clock* _clock;
    std::vector<std::shared_ptr<RoutineState>> _routines;  // start order; ended ones compacted
    std::size_t _running = 0;
    std::size_t _ended = 0;  // ended entries still in _routines
    std::uint64_t _pass = 1;
};

}  // namespace platform
