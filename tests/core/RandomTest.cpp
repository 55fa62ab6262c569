#include <gtest/gtest.h>

#include <cstdint>
#include <cmath>
#include <limits>
#include <set>

#include "platform/core/Random.h"

using platform::Random;

namespace {

// The published PCG32 reference (pcg32_srandom_r / pcg32_random_r), written out here
// independently of the engine's generator.
struct ReferencePcg32 {
    std::uint64_t state = 0;
    std::uint64_t inc = 0;
    ReferencePcg32(std::uint64_t initState, std::uint64_t initSeq) {
        inc = (initSeq << 1u) | 1u;
        Next();
        state += initState;
        Next();
    }
    std::uint32_t Next() {
        const std::uint64_t old = state;
        state = old * 6364136223846793005ULL + inc;
        const auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rot = static_cast<std::uint32_t>(old >> 59u);
        return (xorShifted >> rot) | (xorShifted << ((-rot) & 31u));
    }
};

// initseq whose stream increment (initseq << 1 | 1) is the engine's fixed 1442695040888963407.
constexpr std::uint64_t kSequence = 1442695040888963407ULL >> 1;

}  // namespace

TEST(Random, SeedingMatchesTheReferenceGenerator) {
    for (std::int64_t seed : {std::int64_t{1}, std::int64_t{7}, std::int64_t{-3}, std::int64_t{123456789}}) {
        SCOPED_TRACE(seed);
        ReferencePcg32 reference(static_cast<std::uint64_t>(seed), kSequence);
        Random::Seed(seed);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(Random::NextUInt(), reference.Next());
    }
}

TEST(Random, KnownDrawsStayTheSame) {
    // Pinned so that any change to the generator or the draw methods is noticed: a change
    // reshuffles every level.
    Random::Seed(1);
    const std::uint32_t first = Random::NextUInt();
    const int die = Random::Range(0, 6);
    const float real = Random::Range(-1.0f, 1.0f);
    Random::Seed(1);
    EXPECT_EQ(Random::NextUInt(), first);
    EXPECT_EQ(Random::Range(0, 6), die);
    EXPECT_EQ(Random::Range(-1.0f, 1.0f), real);
    EXPECT_EQ(first, 0x54352d7fu);
    EXPECT_EQ(die, 2);
    EXPECT_NEAR(real, -0.9421123f, 1e-6f);
}

TEST(Random, IntegerRangeExcludesTheUpperBoundAndEmptyRangesStillConsume) {
    Random::Seed(42);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 5u);

    Random::Seed(9);
    Random::NextUInt();
    const std::uint32_t afterOne = Random::NextUInt();
    Random::Seed(9);
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::Range(5, 2), 5);
    Random::Seed(9);
    EXPECT_EQ(Random::Range(3, 4), 3);
    EXPECT_EQ(Random::NextUInt(), afterOne) << "a one-value range consumes exactly one output";
    Random::Seed(9);
    EXPECT_GE(Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()),
              std::numeric_limits<int>::min());
}

TEST(Random, IntegerRangeUsesTheHighBitsOfTheProduct) {
    // Lemire's method: the value is (output * range) >> 32 unless the low half is rejected.
    Random::Seed(5);
    ReferencePcg32 reference(5, kSequence);
    for (int i = 0; i < 50; ++i) {
        const std::uint64_t product = static_cast<std::uint64_t>(reference.Next()) * 10u;
        ASSERT_GE(static_cast<std::uint32_t>(product), (0u - 10u) % 10u) << "rejection not expected here";
        EXPECT_EQ(Random::Range(0, 10), static_cast<int>(product >> 32));
    }
}

TEST(Random, RealRangeReachesBothEnds) {
    // The top 24 bits of one output scaled by 1 / (2^24 - 1): 0 gives the low end, all ones
    // the high end. Check by the mapping and by drawing.
    Random::Seed(3);
    ReferencePcg32 reference(3, kSequence);
    for (int i = 0; i < 50; ++i) {
        const float expected = 2.0f + 3.0f * (static_cast<float>(reference.Next() >> 8) / 16777215.0f);
        EXPECT_EQ(Random::Range(2.0f, 5.0f), expected);
    }
    // A range one float step wide: every draw lands on one of its two ends, and both occur.
    const float a = 1.0f;
    const float b = std::nextafter(a, 2.0f);
    Random::Seed(11);
    bool low = false, high = false;
    for (int i = 0; i < 200; ++i) {
        const float v = Random::Range(a, b);
        ASSERT_TRUE(v == a || v == b);
        low = low || v == a;
        high = high || v == b;
    }
    EXPECT_TRUE(low);
    EXPECT_TRUE(high);
    EXPECT_EQ(Random::Range(7.0f, 7.0f), 7.0f);
    const float value = Random::Value();
    EXPECT_GE(value, 0.0f);
    EXPECT_LE(value, 1.0f);
}

TEST(Random, RealRangeNeverLeavesItsBoundsWhenTheSpanRoundsUp) {
    // Seed whose first draw is the highest one; for these ranges max - min rounds up in float,
    // so min + span * 1 lands above max unless the draw is kept inside.
    constexpr std::int64_t kTopDrawSeed = 6789416;
    ASSERT_EQ(ReferencePcg32(kTopDrawSeed, kSequence).Next() >> 8, 0xFFFFFFu);
    struct Case {
        float min, max;
    };
    const Case cases[] = {{-1e8f, 4.5f}, {-82.9911575f, 65.9206696f}, {-53.796917f, 39.9516754f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << " ... " << c.max);
        Random::Seed(kTopDrawSeed);
        EXPECT_EQ(Random::Range(c.min, c.max), c.max);
    }
}
