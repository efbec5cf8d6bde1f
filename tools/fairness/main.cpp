// Vantorix fairness: many draws from the real generator and draw engine,
// tested against their exact distributions; or the raw generator stream.
//
//   fairness [--draws N] [--seed S] [--svg FILE] [--check]
//   fairness --stream [--seed S]     24-bit values as raw bytes, endlessly
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "draw/DrawRound.h"
#include "draw/RandomSource.h"
#include "tools/fairness/FairnessReport.h"

namespace {

// The real generator, counting the values it gives.
class CountingSource : public draw::RandomSource {
public:
    float NextUnit() override {
        ++taken;
        return RandomSource::NextUnit();
    }
    std::uint64_t taken = 0;
};

constexpr double kPassBound = 1e-4;

int Stream(draw::RandomSource& source) {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::vector<unsigned char> buffer(std::size_t{3} * 65536);
    for (;;) {
        for (size_t i = 0; i < buffer.size(); i += 3) {
            const std::uint32_t bits = source.NextBits24();
            buffer[i] = static_cast<unsigned char>(bits);
            buffer[i + 1] = static_cast<unsigned char>(bits >> 8);
            buffer[i + 2] = static_cast<unsigned char>(bits >> 16);
        }
        if (std::fwrite(buffer.data(), 1, buffer.size(), stdout) != buffer.size()) return 0;  // reader gone
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t draws = 10'000'000;
    bool seeded = false, check = false, stream = false;
    std::uint32_t seed = 0;
    std::string svgPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--draws" && hasValue) {
            draws = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--seed" && hasValue) {
            seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
            seeded = true;
        } else if (arg == "--svg" && hasValue) {
            svgPath = argv[++i];
        } else if (arg == "--check") {
            check = true;
        } else if (arg == "--stream") {
            stream = true;
        } else {
            std::cerr << "usage: fairness [--draws N] [--seed S] [--svg FILE] [--check] | --stream [--seed S]\n";
            return 2;
        }
    }

    CountingSource source;
    if (seeded) {
        source.SeedWith(seed);
    } else {
        source.SeedFromClock();
    }
    if (stream) return Stream(source);

    fairness::FairnessReport report;
    for (std::uint64_t n = 0; n < draws; ++n) {
        const std::uint64_t before = source.taken;
        const draw::DrawResult result = draw::DrawRound(source);
        report.Add(result, static_cast<int>(source.taken - before - 7));
    }
    std::cout << report.Table(kPassBound);
    if (!svgPath.empty()) {
        std::ofstream(svgPath) << report.Svg();
        std::cout << "chart: " << svgPath << "\n";
    }
    if (check) {
        for (const auto& line : report.Tests()) {
            if (line.test.pValue < kPassBound) {
                std::cout << "FAILED: " << line.name << "\n";
                return 1;
            }
        }
        std::cout << "all tests passed at p >= " << kPassBound << "\n";
    }
    return 0;
}
