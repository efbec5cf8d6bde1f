#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <vector>

#include "draw/RandomSource.h"

namespace testing_support {

// A RandomSource that hands out a fixed script of values and counts what it
// is asked. Values are kept as bit patterns so that a signalling NaN reaches
// NextUnit untouched by any copy through the x87 stack.
class ScriptedSource : public draw::RandomSource {
public:
    ScriptedSource() = default;
    ScriptedSource(std::initializer_list<float> values) { Append(values); }

    void Append(std::initializer_list<float> values) {
        for (float value : values) script_.push_back(std::bit_cast<std::uint32_t>(value));
    }
    void AppendBits(std::uint32_t bits) { script_.push_back(bits); }

    void SeedFromClock() override { ++seeds_; }
    float NextUnit() override {
        if (taken_ == script_.size()) throw std::out_of_range("scripted source ran out of values");
        return std::bit_cast<float>(script_[taken_++]);
    }

    std::size_t taken() const { return taken_; }
    int seeds() const { return seeds_; }

private:
    std::vector<std::uint32_t> script_;
    std::size_t taken_ = 0;
    int seeds_ = 0;
};

// The midpoint of the values that give number n out of 1..m.
inline float UnitFor(int n, int m) { return static_cast<float>((n - 0.5) / m); }

// Scripts one draw whose reds come out in this order, followed by the blue.
inline void AppendDraw(ScriptedSource& source, std::initializer_list<int> reds, int blue) {
    for (int red : reds) source.Append({UnitFor(red, 33)});
    source.Append({UnitFor(blue, 16)});
}

}  // namespace testing_support
