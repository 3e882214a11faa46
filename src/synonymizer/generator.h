#pragma once

#include <cstdint>

namespace vb::syn {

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
        return std::uint32_t((std::uint64_t(range) * state_) >> 32);
    }

    // Advances by `steps` draws at once, in O(log steps): the state after it equals the state
    // after `steps` calls of draw(). The generator's period is 2^32, so only the low 32 bits
    // of `steps` matter.
    void skip(std::uint64_t steps);

private:
    std::uint32_t state_ = 0;
};

// The one generator of a program run; the window's passes use it in turn.
Generator& programGenerator();

} // namespace vb::syn
