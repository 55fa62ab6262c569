/*
 * Turns one shared 64-bit state into 32-bit outputs and builds the bounded integer and real draws
 * on top of them. Step both advances the state and yields the output, so a result depends on the
 * seed and on how many draws came before it. Until Seed is called, the sequence is the one for
 * seed 0.
 */
#include "platform/core/Random.h"

#include <algorithm>

namespace platform {

namespace {

constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
constexpr std::uint64_t kIncrement = 1442695040888963407ULL;

constexpr std::uint32_t Step(std::uint64_t& state) {
    const std::uint64_t old = state;
    state = old * kMultiplier + kIncrement;
    const auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    // Rotates right by 0 to 31 bits. The mask keeps the left shift below 32 when rot is 0, where a
    // shift by 32 would be undefined.
    return (xorShifted >> rot) | (xorShifted << ((0u - rot) & 31u));
}

constexpr std::uint64_t SeededState(std::int64_t seed) {
    std::uint64_t state = 0;
    Step(state);
    state += static_cast<std::uint64_t>(seed);
    Step(state);
    return state;
}

}  // namespace

std::uint64_t Random::_state = SeededState(0);

void Random::Seed(std::int64_t seed) { _state = SeededState(seed); }

std::uint32_t Random::NextUInt() { return Step(_state); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        NextUInt();
        return minInclusive;
    }
    const auto range = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) -
                                                  static_cast<std::int64_t>(minInclusive));
    // Lemire's multiply-and-shift with rejection of the few low products that would bias it.
    std::uint64_t product = static_cast<std::uint64_t>(NextUInt()) * range;
    auto low = static_cast<std::uint32_t>(product);
    if (low < range) {
        // This is 2^32 mod range: for range 6 it is 4, so low values 0 to 3 are redrawn and each
        // result keeps equally many products.
        const std::uint32_t threshold = (0u - range) % range;
        while (low < threshold) {
            product = static_cast<std::uint64_t>(NextUInt()) * range;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                            static_cast<std::int64_t>(product >> 32));
}

float Random::Range(float minInclusive, float maxInclusive) {
    // 24 bits fit a float exactly, so the largest draw, 16777215, gives exactly 1.
    const float unit = static_cast<float>(NextUInt() >> 8) / 16777215.0f;
    const float value = minInclusive + (maxInclusive - minInclusive) * unit;
    // The span max - min may round up in float, which would put draws near the top past max.
    return minInclusive <= maxInclusive ? std::clamp(value, minInclusive, maxInclusive)
                                        : std::clamp(value, maxInclusive, minInclusive);
}

float Random::Value() { return Range(0.0f, 1.0f); }

}  // namespace platform
