// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <random>

namespace vb::test {

// The randomized tests' source of choices: a fixed seed gives the same run every time, so a
// failing round can be replayed from the seed and round it reports.
class Random {
public:
    explicit Random(unsigned seed) : engine_(seed) {}

    // 0 .. n - 1.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine_); }
    // True about `percent` times in a hundred.
    bool chance(int percent) { return below(100) < percent; }
    template <typename T, std::size_t N>
    const T& pick(const T (&items)[N])
    {
        return items[below(int(N))];
    }

private:
    std::mt19937 engine_;
};

} // namespace vb::test
