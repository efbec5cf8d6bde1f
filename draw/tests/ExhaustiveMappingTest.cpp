// Checks the value-to-number mapping for every single-precision u in [0, 1)
// against exact integer arithmetic on u's bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

#include "DrawNumber.h"

namespace {

constexpr std::uint32_t kBitsOfOne = 0x3F800000u;

// floor(u * m) + 1 from the bits alone: u = mantissa * 2^(exponent - 150).
std::uint64_t ExactNumber(std::uint32_t bits, std::uint64_t m) {
    const std::uint32_t exponent = bits >> 23;
    if (exponent == 0) return 1;  // subnormal: u * m < 2^-100
    const std::uint64_t mantissa = (bits & 0x7FFFFFu) | 0x800000u;
    const std::uint32_t shift = 150 - exponent;
    return (shift >= 64 ? 0 : (mantissa * m) >> shift) + 1;
}

TEST(ExhaustiveMapping, EverySinglePrecisionUnitValue) {
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::atomic<std::uint64_t> checked{0}, wrong{0};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            std::uint64_t localChecked = 0, localWrong = 0;
            for (std::uint32_t bits = t; bits < kBitsOfOne; bits += threads) {
                const float u = std::bit_cast<float>(bits);
                for (const int m : {33, 16}) {
                    const double number = draw::NumberFromUnit(u, m);
                    const std::uint64_t exact = ExactNumber(bits, static_cast<std::uint64_t>(m));
                    localWrong += (number != static_cast<double>(exact) || exact < 1 || exact > std::uint64_t(m));
                    ++localChecked;
                }
            }
            checked += localChecked;
            wrong += localWrong;
        });
    }
    for (auto& worker : workers) worker.join();

    std::printf("checked %llu (u, m) pairs: %llu single-precision values in [0, 1) for m = 33 and m = 16\n",
                static_cast<unsigned long long>(checked.load()), static_cast<unsigned long long>(kBitsOfOne));
    EXPECT_EQ(checked.load(), 2ull * kBitsOfOne);
    EXPECT_EQ(wrong.load(), 0u);
}

}  // namespace
