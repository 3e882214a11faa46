// SPDX-License-Identifier: GPL-3.0-or-later
#include "synonymizer/generator.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

using vb::syn::Generator;

namespace {

// The states follow state * 134775813 + 1 modulo 2^32: 0 gives 1, 1 gives 134775814, and that
// gives 3698175007.
TEST(SynonymizerGenerator, FirstEightStatesFromZero)
{
    const std::array<std::uint32_t, 8> states{1u,          134775814u,  3698175007u, 870078620u,
                                              1172187917u, 2884733762u, 1368768587u, 694906232u};
    Generator gen;
    for (const std::uint32_t expected : states) {
        // The range has no influence on the state; any other value would give the same eight.
        gen.draw(5);
        EXPECT_EQ(gen.state(), expected);
    }
}

// A draw is the upper half of range * state, taken after the state has advanced. The third draw
// with range 10 is 3698175007 * 10 / 2^32 = 8.6, so 8; with range 2 it is 1.7, so 1.
struct DrawCase {
    std::uint32_t range;
    std::array<std::uint32_t, 8> draws;
};

class SynonymizerGeneratorDraws : public ::testing::TestWithParam<DrawCase> {};

TEST_P(SynonymizerGeneratorDraws, FirstEightDrawsFromZero)
{
    Generator gen;
    for (const std::uint32_t expected : GetParam().draws)
        EXPECT_EQ(gen.draw(GetParam().range), expected);
}

INSTANTIATE_TEST_SUITE_P(Published, SynonymizerGeneratorDraws,
                         ::testing::Values(DrawCase{2, {0, 0, 1, 0, 0, 1, 0, 0}},
                                           DrawCase{10, {0, 0, 8, 2, 2, 6, 3, 1}},
                                           DrawCase{0, {0, 0, 0, 0, 0, 0, 0, 0}}));

// The draw itself is then 0 whatever the state, but the sequence must move on: two draws reach the
// second state of the table above.
TEST(SynonymizerGenerator, RangeZeroStillAdvances)
{
    Generator gen;
    gen.draw(0);
    gen.draw(0);
    EXPECT_EQ(gen.state(), 134775814u);
}

TEST(SynonymizerGenerator, ProgramGeneratorStartsAtZero)
{
    // The same start as a default Generator, so the states listed above hold for it as well.
    EXPECT_EQ(vb::syn::programGenerator().state(), 0u);
}

TEST(SynonymizerGenerator, SkipEqualsThatManyDraws)
{
    // The starts include both ends of the 32-bit range; the step counts include none, powers of
    // two, and numbers with several bits set, such as 7 and 65537.
    for (const std::uint32_t start : {0u, 1u, 123456789u, 0xFFFFFFFFu}) {
        for (const std::uint64_t steps : {0ull, 1ull, 2ull, 3ull, 7ull, 64ull, 1000ull, 65537ull}) {
            Generator stepped(start);
            for (std::uint64_t i = 0; i < steps; ++i)
                stepped.draw(1);
            Generator jumped(start);
            jumped.skip(steps);
            EXPECT_EQ(jumped.state(), stepped.state()) << start << " + " << steps;
        }
    }
    // The period is 2^32: a full turn comes back.
    Generator full(42);
    // The cast has to come before the shift, since 2^32 does not fit in 32 bits.
    full.skip(std::uint64_t(1) << 32);
    EXPECT_EQ(full.state(), 42u);
}

} // namespace
