#include "tools/fairness/FairnessReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace fairness {

namespace {

constexpr int kReds = draw::kRedRange, kBlues = draw::kBlueRange, kPicks = draw::kRedCount;

std::vector<double> Uniform(int bins) { return std::vector<double>(bins, 1.0 / bins); }

// Ordered pairs of different numbers, all equally likely; the diagonal never occurs.
std::vector<double> PairDistribution() {
    std::vector<double> p(static_cast<std::size_t>(kReds) * kReds, 0.0);
    for (int a = 0; a < kReds; ++a)
        for (int b = 0; b < kReds; ++b)
            if (a != b) p[a * kReds + b] = 1.0 / (kReds * (kReds - 1));
    return p;
}

std::vector<std::uint64_t> OffDiagonal(const std::vector<std::uint64_t>& cells) {
    std::vector<std::uint64_t> kept;
    for (int a = 0; a < kReds; ++a)
        for (int b = 0; b < kReds; ++b)
            if (a != b) kept.push_back(cells[a * kReds + b]);
    return kept;
}

std::vector<double> OffDiagonal(const std::vector<double>& cells) {
    std::vector<double> kept;
    for (int a = 0; a < kReds; ++a)
        for (int b = 0; b < kReds; ++b)
            if (a != b) kept.push_back(cells[a * kReds + b]);
    return kept;
}

template <class... Numbers>
std::string Format(const char* format, Numbers... numbers) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, numbers...);
    return buffer;
}

}  // namespace

FairnessReport::FairnessReport() : blue_(kBlues), repeats_(kMaxRepeats + 1) {
    for (auto& counts : byPosition_) counts.assign(kReds, 0);
    for (auto& counts : bySlot_) counts.assign(kReds, 0);
    for (auto& counts : pairs_) counts.assign(static_cast<std::size_t>(kReds) * kReds, 0);
}

void FairnessReport::Add(const draw::DrawResult& result, int repeats) {
    ++draws_;
    for (int i = 0; i < kPicks; ++i) {
        const int red = static_cast<int>(result.reds[i]) - 1;
        ++byPosition_[i][red];
        ++bySlot_[result.ranks[i]][red];
        if (i + 1 < kPicks) ++pairs_[i][red * kReds + static_cast<int>(result.reds[i + 1]) - 1];
    }
    ++blue_[static_cast<int>(result.blue) - 1];
    ++repeats_[std::min(repeats, kMaxRepeats)];
}

std::vector<FairnessReport::Line> FairnessReport::Tests() const {
    std::vector<Line> lines;
    for (int i = 0; i < kPicks; ++i)
        lines.push_back(
            {"red at drawing position " + std::to_string(i), ChiSquareTest(byPosition_[i], Uniform(kReds))});
    for (int k = 0; k < kPicks; ++k)
        lines.push_back({"red in display slot " + std::to_string(k),
                         ChiSquareTest(bySlot_[k], OrderStatisticDistribution(kReds, kPicks, k))});
    lines.push_back({"blue", ChiSquareTest(blue_, Uniform(kBlues))});
    const std::vector<double> pairs = OffDiagonal(PairDistribution());
    for (int i = 0; i + 1 < kPicks; ++i)
        lines.push_back({"pairs at positions " + std::to_string(i) + "," + std::to_string(i + 1),
                         ChiSquareTest(OffDiagonal(pairs_[i]), pairs)});
    lines.push_back({"repeats per draw", ChiSquareTest(repeats_, RepeatDistribution(kReds, kPicks, kMaxRepeats))});
    return lines;
}

std::string FairnessReport::Table(double bound) const {
    std::ostringstream out;
    out << "draws: " << draws_ << "\n\n";
    out << "| test | bins | df | chi-square | p-value | verdict |\n|---|---:|---:|---:|---:|---|\n";
    for (const Line& line : Tests()) {
        out << "| " << line.name << " | " << line.test.bins << " | " << line.test.degreesOfFreedom << " | "
            << Format("%.1f", line.test.chiSquare) << " | " << Format("%.4f", line.test.pValue) << " | "
            << (line.test.pValue >= bound ? "pass" : "FAIL") << " |\n";
    }
    double repeatTotal = 0;
    for (size_t r = 0; r < repeats_.size(); ++r) repeatTotal += static_cast<double>(r * repeats_[r]);
    out << "\nvalues taken per draw: " << Format("%.5f", 7 + repeatTotal / static_cast<double>(draws_))
        << " (expected 7.51232)\n";
    return out.str();
}

std::string FairnessReport::Svg() const {
    // Observed frequencies as bars, the exact expectation as a line: one panel
    // per drawing position, per display slot, for the blue and the repeats.
    struct Panel {
        std::string title;
        std::vector<std::uint64_t> observed;
        std::vector<double> expected;
    };
    std::vector<Panel> panels;
    for (int i = 0; i < kPicks; ++i)
        panels.push_back({"position " + std::to_string(i), byPosition_[i], Uniform(kReds)});
    for (int k = 0; k < kPicks; ++k)
        panels.push_back({"slot " + std::to_string(k), bySlot_[k], OrderStatisticDistribution(kReds, kPicks, k)});
    panels.push_back({"blue", blue_, Uniform(kBlues)});
    std::vector<std::uint64_t> someRepeats(repeats_.begin(), repeats_.begin() + 8);
    std::vector<double> repeatExpected = RepeatDistribution(kReds, kPicks, kMaxRepeats);
    repeatExpected.resize(8);
    panels.push_back({"repeats 0-7", someRepeats, repeatExpected});

    constexpr int kColumns = 4, kWidth = 260, kHeight = 150, kMargin = 20;
    const int rows = (static_cast<int>(panels.size()) + kColumns - 1) / kColumns;
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kColumns * kWidth << "\" height=\""
        << rows * kHeight + 30 << "\" font-family=\"sans-serif\" font-size=\"11\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
        << "<text x=\"10\" y=\"18\" font-size=\"14\">Vantorix fairness: " << draws_
        << " draws; bars observed, line expected</text>\n";
    for (size_t n = 0; n < panels.size(); ++n) {
        const Panel& panel = panels[n];
        const int left = static_cast<int>(n % kColumns) * kWidth + kMargin;
        const int top = static_cast<int>(n / kColumns) * kHeight + 30 + kMargin;
        const int w = kWidth - 2 * kMargin, h = kHeight - 2 * kMargin - 10;
        double peak = 0;
        for (size_t b = 0; b < panel.observed.size(); ++b)
            peak = std::max({peak, static_cast<double>(panel.observed[b]), panel.expected[b] * draws_});
        if (peak == 0) peak = 1;
        const double barWidth = static_cast<double>(w) / panel.observed.size();
        double largestZ = 0;  // the largest deviation, in standard deviations
        for (size_t b = 0; b < panel.observed.size(); ++b) {
            const double expected = panel.expected[b] * draws_;
            if (expected > 0)
                largestZ = std::max(largestZ, std::abs(panel.observed[b] - expected) / std::sqrt(expected));
        }
        svg << "<text x=\"" << left << "\" y=\"" << top - 4 << "\">" << panel.title
            << Format(" (largest |z| %.2f)", largestZ) << "</text>\n";
        svg << "<rect x=\"" << left << "\" y=\"" << top << "\" width=\"" << w << "\" height=\"" << h
            << "\" fill=\"none\" stroke=\"#ccc\"/>\n";
        std::string line;
        for (size_t b = 0; b < panel.observed.size(); ++b) {
            const double barHeight = h * static_cast<double>(panel.observed[b]) / peak;
            svg << "<rect x=\"" << Format("%.1f", left + b * barWidth + 0.5) << "\" y=\""
                << Format("%.1f", top + h - barHeight) << "\" width=\"" << Format("%.1f", barWidth - 1)
                << "\" height=\"" << Format("%.1f", barHeight) << "\" fill=\""
                << (panel.title == "blue" ? "#1f5f8b" : "#d9342b") << "\"/>\n";
            const double y = top + h - h * panel.expected[b] * draws_ / peak;
            line += Format("%.1f,%.1f %.1f,", left + b * barWidth, y, left + (b + 1) * barWidth);
            line += Format("%.1f ", y);
        }
        svg << "<polyline points=\"" << line << "\" fill=\"none\" stroke=\"black\" stroke-width=\"1.2\"/>\n";
    }
    svg << "</svg>\n";
    return svg.str();
}

}  // namespace fairness
