#pragma once

#include <array>
#include <cstdint>

namespace vb::syn {

namespace lcg {
// The step x -> a*x + c applied 2^i times is again of the form x -> A_i*x + C_i.
struct Affine {
    std::uint32_t a;
    std::uint32_t c;
};
constexpr std::array<Affine, 32> powers(std::uint32_t a, std::uint32_t c)
{
    std::array<Affine, 32> p{};
    p[0] = {a, c};
    for (std::size_t i = 1; i < p.size(); ++i) {
        const Affine& f = p[i - 1];
        // f(f(x)) = a*(a*x + c) + c
        p[i] = {f.a * f.a, f.a * f.c + f.c};
    }
    return p;
}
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
        return std::uint32_t((std::uint64_t(range) * state_) >> 32);
    }

    // Advances by `steps` draws at once, in O(log steps): the state after it equals the state
    // after `steps` calls of draw(). The generator's period is 2^32, so only the low 32 bits
    // of `steps` matter.
    void skip(std::uint64_t steps)
    {
        // The jump's own affine map is put together first, without branches on the bits of
        // `steps`, and applied to the state at the end: it does not wait for the state, so
        // it overlaps with whatever produced the state.
        std::uint32_t k = std::uint32_t(steps);
        std::uint32_t a = 1;
        std::uint32_t c = 0;
        for (std::size_t i = 0; k != 0; ++i, k >>= 1) {
            const std::uint32_t bit = k & 1u;
            const std::uint32_t mul = bit ? kPowers[i].a : 1u;
            const std::uint32_t add = bit ? kPowers[i].c : 0u;
            c = mul * c + add;
            a = mul * a;
        }
        state_ = a * state_ + c;
    }

private:
    static constexpr std::array<lcg::Affine, 32> kPowers = lcg::powers(kMultiplier, kIncrement);

    std::uint32_t state_ = 0;
};

// The one generator of a program run; the window's passes use it in turn.
Generator& programGenerator();

} // namespace vb::syn
