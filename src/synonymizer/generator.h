// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vb::syn {

namespace lcg {
// A map x -> a*x + c (mod 2^32); the generator's step is one, and so is any number of steps.
struct Affine {
    std::uint32_t a;
    std::uint32_t c;
};

// The maps of every step count, split by bits 0-10, 11-21 and 22-31 of the count.
struct Jumps {
    static constexpr int kLowBits = 11;
    static constexpr int kMidBits = 11;
    static constexpr std::size_t kLow = std::size_t(1) << kLowBits;
    static constexpr std::size_t kMid = std::size_t(1) << kMidBits;
    static constexpr std::size_t kHigh = std::size_t(1) << (32 - kLowBits - kMidBits);
    std::array<Affine, kLow> low;
    std::array<Affine, kMid> mid;
    std::array<Affine, kHigh> high;
};
// The tables of the synonymizer's generator, built at first use.
const Jumps& jumps();
} // namespace lcg

// The synonymizer's random generator: a 32-bit linear congruential generator,
// state' = state * 134775813 + 1 (mod 2^32); a draw over `range` gives
// range * state' >> 32. It starts at 0 and is never seeded from anything else.
class Generator {
public:
    static constexpr std::uint32_t kMultiplier = 134775813u;
    static constexpr std::uint32_t kIncrement = 1u;

    Generator() = default;
    explicit Generator(std::uint32_t state) : state_(state) {}

    std::uint32_t state() const { return state_; }
    void setState(std::uint32_t state) { state_ = state; }

    // One step of the generator; a number from 0 to range - 1 (0 when range is 0).
    std::uint32_t draw(std::uint32_t range)
    {
        state_ = state_ * kMultiplier + kIncrement;
        return outcome(state_, range);
    }
    // The draw rule: what a draw over `range` gives when it leaves the generator in `state`.
    static std::uint32_t outcome(std::uint32_t state, std::uint32_t range)
    {
        return std::uint32_t((std::uint64_t(range) * state) >> 32);
    }

    // Advances by `steps` draws at once: the state after it equals the state after `steps`
    // calls of draw(). The generator's period is 2^32, so only the low 32 bits of `steps`
    // matter.
    void skip(std::uint64_t steps) { state_ = stateAfter(state_, std::uint32_t(steps)); }

    // The state `steps` draws after `state`, in constant time: `steps` applications of the
    // step are one affine map, put together from three tables of the step's powers.
    static std::uint32_t stateAfter(std::uint32_t state, std::uint32_t steps)
    {
        return stateAfter(lcg::jumps(), state, steps);
    }
    static std::uint32_t stateAfter(const lcg::Jumps& j, std::uint32_t state, std::uint32_t steps)
    {
        const lcg::Affine& low = j.low[steps & (lcg::Jumps::kLow - 1)];
        const lcg::Affine& mid = j.mid[(steps >> lcg::Jumps::kLowBits) & (lcg::Jumps::kMid - 1)];
        const lcg::Affine& high = j.high[steps >> (lcg::Jumps::kLowBits + lcg::Jumps::kMidBits)];
        state = low.a * state + low.c;
        state = mid.a * state + mid.c;
        return high.a * state + high.c;
    }

private:
    std::uint32_t state_ = 0;
};

// The one generator of a program run; the window's passes use it in turn.
Generator& programGenerator();

} // namespace vb::syn
