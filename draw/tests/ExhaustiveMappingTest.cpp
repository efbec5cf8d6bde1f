// Checks DrawNumber for every single-precision u in [0, 1) against exact
// integer arithmetic on u's bits; in the 32-bit build once at each x87
// precision that a thread may have.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

#include "draw/DrawNumber.h"
#include "draw/tests/X87Precision.h"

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

// Hands DrawNumber the value under test.
class FixedSource : public draw::RandomSource {
public:
    float value = 0;
    float NextUnit() override { return value; }
};

struct Tally {
    std::uint64_t checked = 0, wrong = 0;
};

// Every value, split over all cores; each worker sets the precision itself,
// since the precision control belongs to a thread. Precision 0: as it is.
Tally CheckEveryValue(int precision) {
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::atomic<std::uint64_t> checked{0}, wrong{0};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            std::uint64_t localChecked = 0, localWrong = 0;
            {
                const draw_testing::ScopedX87Precision scoped(precision);
                FixedSource source;
                for (std::uint32_t bits = t; bits < kBitsOfOne; bits += threads) {
                    source.value = std::bit_cast<float>(bits);
                    for (const int m : {33, 16}) {
                        const std::uint64_t exact = ExactNumber(bits, static_cast<std::uint64_t>(m));
                        try {
                            const float number = draw::DrawNumber(source, m);
                            localWrong += number != static_cast<float>(exact) || exact < 1 || exact > std::uint64_t(m);
                        } catch (const draw::DrawFailure&) {
                            ++localWrong;
                        }
                        ++localChecked;
                    }
                }
                if (precision != 0 && draw_testing::CurrentX87Precision() != precision) ++localWrong;
            }
            checked += localChecked;
            wrong += localWrong;
        });
    }
    for (auto& worker : workers) worker.join();
    return {checked.load(), wrong.load()};
}

void ExpectEveryValueRight(int precision) {
    const Tally tally = CheckEveryValue(precision);
    std::printf("checked %llu (u, m) pairs: %llu single-precision values in [0, 1) for m = 33 and m = 16",
                static_cast<unsigned long long>(tally.checked), static_cast<unsigned long long>(kBitsOfOne));
    if (precision != 0) std::printf(", x87 precision %d bits", precision);
    std::printf("\n");
    EXPECT_EQ(tally.checked, 2ull * kBitsOfOne);
    EXPECT_EQ(tally.wrong, 0u) << "precision " << precision;
}

TEST(ExhaustiveMapping, EverySinglePrecisionUnitValue) {
    if (draw_testing::kX87Precision) GTEST_SKIP() << "the 32-bit build checks every value at each x87 precision below";
    ExpectEveryValueRight(0);
}

TEST(ExhaustiveMapping, EverySinglePrecisionUnitValueAtEachX87Precision) {
    SKIP_WITHOUT_X87_PRECISION();
    for (const int precision : draw_testing::kX87Precisions) ExpectEveryValueRight(precision);
}

}  // namespace
