#include "synonymizer/generator.h"

#include <array>

namespace vb::syn {

namespace {

// The step x -> a*x + c applied 2^i times is again of the form x -> A_i*x + C_i.
struct Affine {
    std::uint32_t a;
    std::uint32_t c;
};

std::array<Affine, 32> makePowers()
{
    std::array<Affine, 32> p{};
    p[0] = {Generator::kMultiplier, Generator::kIncrement};
    for (std::size_t i = 1; i < p.size(); ++i) {
        const Affine& f = p[i - 1];
        // f(f(x)) = a*(a*x + c) + c
        p[i] = {f.a * f.a, f.a * f.c + f.c};
    }
    return p;
}

const std::array<Affine, 32> kPowers = makePowers();

} // namespace

void Generator::skip(std::uint64_t steps)
{
    std::uint32_t k = std::uint32_t(steps);
    for (std::size_t i = 0; k != 0; ++i, k >>= 1) {
        if (k & 1u)
            state_ = kPowers[i].a * state_ + kPowers[i].c;
    }
}

Generator& programGenerator()
{
    static Generator generator;
    return generator;
}

} // namespace vb::syn
