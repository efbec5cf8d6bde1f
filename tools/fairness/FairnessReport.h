#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "draw/DrawResult.h"
#include "tools/fairness/Statistics.h"

namespace fairness {

// Counts over many draws, and the tests that a fair draw passes.
class FairnessReport {
public:
    FairnessReport();

    void Add(const draw::DrawResult& result, int repeats);

    struct Line {
        std::string name;
        ChiSquareResult test;
    };
    std::vector<Line> Tests() const;

    std::string Table(double bound) const;
    std::string Svg() const;
    std::uint64_t draws() const { return draws_; }

    static constexpr int kMaxRepeats = 40;

private:
    std::uint64_t draws_ = 0;
    std::array<std::vector<std::uint64_t>, draw::kRedCount> byPosition_;
    std::array<std::vector<std::uint64_t>, draw::kRedCount> bySlot_;
    std::vector<std::uint64_t> blue_;
    std::array<std::vector<std::uint64_t>, draw::kRedCount - 1> pairs_;  // positions i, i+1
    std::vector<std::uint64_t> repeats_;
};

}  // namespace fairness
