// SPDX-License-Identifier: GPL-3.0-or-later
#include "synonymizer/generator.h"

namespace vb::syn {

namespace lcg {

namespace {

// f applied `count` times to itself, for count = 0, 1, 2, ...: the row of powers of f.
template <std::size_t N>
void fillRow(std::array<Affine, N>& row, Affine f)
{
    row[0] = {1, 0};
    for (std::size_t i = 1; i < N; ++i) {
        const Affine& g = row[i - 1];
        row[i] = {f.a * g.a, f.a * g.c + f.c};
    }
}

// f applied 2^bits times.
Affine power(Affine f, int bits)
{
    for (int i = 0; i < bits; ++i)
        f = {f.a * f.a, f.a * f.c + f.c};
    return f;
}

} // namespace

const Jumps& jumps()
{
    static const Jumps tables = [] {
        Jumps j;
        const Affine step{Generator::kMultiplier, Generator::kIncrement};
        fillRow(j.low, step);
        fillRow(j.mid, power(step, Jumps::kLowBits));
        fillRow(j.high, power(step, Jumps::kLowBits + Jumps::kMidBits));
        return j;
    }();
    return tables;
}

} // namespace lcg

Generator& programGenerator()
{
    static Generator generator;
    return generator;
}

} // namespace vb::syn
