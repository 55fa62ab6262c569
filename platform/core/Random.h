#pragma once
// The one random generator of the whole game. Seeded once per attempt with the level number;
// every draw of the game goes through it, in the order in which the code runs.
//
// Algorithm: PCG32 (O'Neill's permuted congruential generator, XSH RR output, 64-bit state,
// the reference increment 1442695040888963407). A seed maps to a state through the reference
// seeding procedure. Integer draws use Lemire's unbiased bounded method; real draws use the top
// 24 bits of one output. Nothing here depends on the standard library's distributions, so a
// seed gives the same draws on every build and platform.
#include <cstdint>

namespace platform {

class Random {
public:
    // Resets the generator to the state fixed by `seed`.
    static void Seed(std::int64_t seed);
    // Integer in [minInclusive, maxExclusive). Returns minInclusive when the range is empty.
    // Consumes one output, also for an empty or one-value range; a draw that would bias the
    // result (chance below range / 2^32) is rejected and drawn again.
    static int Range(int minInclusive, int maxExclusive);
    // Real in [minInclusive, maxInclusive], both ends reachable. Consumes one output.
    static float Range(float minInclusive, float maxInclusive);
    // Real in [0, 1].
    static float Value();
    // Raw 32-bit output (tests and tools).
    static std::uint32_t NextUInt();

private:
    static std::uint64_t _state;
};

}  // namespace platform
