// Draws Vantorix's artwork: the window's background picture (banner and the
// row of seven balls) and the two-ball program icon. The committed files in
// window/art/ are this program's output; run it again after changing it:
//   make_art OUTPUT_FOLDER
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct Rgb {
    double r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

double SmoothStep(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kLogoRed{233, 44, 46};
constexpr Rgb kInk{24, 24, 24};
constexpr Rgb kSmallInk{70, 70, 70};

struct BallPalette {
    Rgb highlight, body, glow;
};
constexpr BallPalette kRedBall{{251, 205, 182}, {234, 17, 15}, {255, 233, 195}};
constexpr BallPalette kBlueBall{{186, 213, 213}, {5, 76, 121}, {181, 240, 237}};

// Glossy shading at a point of the ball, nx in -1..1 across, ny in 0..1 down:
// pale cap, full body colour through the upper middle, lighter flanks and a
// bright glow across the bottom.
Rgb BallShade(const BallPalette& palette, double nx, double ny) {
    Rgb colour = Mix(palette.highlight, palette.body, SmoothStep(0.06, 0.40, ny));
    colour = Mix(colour, palette.glow, SmoothStep(0.60, 0.95, ny));
    const double flank = std::pow(std::abs(nx), 3.0) * 0.45 * (1 - SmoothStep(0.6, 0.9, ny));
    return Mix(colour, palette.highlight, flank);
}

class Canvas {
public:
    Canvas(int width, int height)
        : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, kWhite) {}
    int width() const { return width_; }
    int height() const { return height_; }
    Rgb& at(int x, int y) { return pixels_[y * width_ + x]; }
    Rgb at(int x, int y) const { return pixels_[y * width_ + x]; }

private:
    int width_, height_;
    std::vector<Rgb> pixels_;
};

constexpr int kSamples = 4;  // per axis, for anti-aliased edges

// Draws a shaded ball in the ellipse box [left, left+w) x [top, top+h).
// Returns per-pixel coverage so that the icon can build its mask.
std::vector<double> PaintBall(Canvas& canvas, const BallPalette& palette, double left, double top, double w, double h,
                              bool blendWithGround) {
    std::vector<double> coverage(static_cast<std::size_t>(canvas.width()) * canvas.height(), 0.0);
    const double cx = left + w / 2, cy = top + h / 2;
    for (int y = static_cast<int>(top); y < static_cast<int>(std::ceil(top + h)); ++y) {
        for (int x = static_cast<int>(left); x < static_cast<int>(std::ceil(left + w)); ++x) {
            Rgb sum{0, 0, 0};
            int inside = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double px = x + (sx + 0.5) / kSamples, py = y + (sy + 0.5) / kSamples;
                    const double nx = (px - cx) / (w / 2), ny = (py - cy) / (h / 2);
                    if (nx * nx + ny * ny > 1) continue;
                    const Rgb c = BallShade(palette, nx, (py - top) / h);
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                    ++inside;
                }
            }
            if (inside == 0) continue;
            const double covered = inside / double(kSamples * kSamples);
            const Rgb shade{sum.r / inside, sum.g / inside, sum.b / inside};
            canvas.at(x, y) = blendWithGround ? Mix(canvas.at(x, y), shade, covered) : shade;
            coverage[y * canvas.width() + x] = covered;
        }
    }
    return coverage;
}

struct Point {
    double x, y;
};
using Stroke = std::vector<Point>;  // a polyline
using Glyph = std::vector<Stroke>;

Stroke Arc(double cx, double cy, double rx, double ry, double fromDeg, double toDeg) {
    Stroke stroke;
    constexpr int kSteps = 16;
    for (int i = 0; i <= kSteps; ++i) {
        const double a = (fromDeg + (toDeg - fromDeg) * i / kSteps) * 3.14159265358979323846 / 180;
        stroke.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return stroke;
}

// A small stroke alphabet in a unit box, y growing downwards.
Glyph GlyphFor(char c) {
    switch (c) {
        case 'A':
            return {{{0, 1}, {0.5, 0}, {1, 1}}, {{0.2, 0.64}, {0.8, 0.64}}};
        case 'C':
            return {Arc(0.55, 0.5, 0.5, 0.5, 45, 315)};
        case 'D': {
            Stroke bowl{{0, 0}, {0.45, 0}};
            for (const Point& p : Arc(0.45, 0.5, 0.55, 0.5, -90, 90)) bowl.push_back(p);
            bowl.push_back({0, 1});
            bowl.push_back({0, 0});
            return {bowl};
        }
        case 'I':
            return {{{0.5, 0}, {0.5, 1}}, {{0.15, 0}, {0.85, 0}}, {{0.15, 1}, {0.85, 1}}};
        case 'K':
            return {{{0, 0}, {0, 1}}, {{1, 0}, {0, 0.6}}, {{0.32, 0.4}, {1, 1}}};
        case 'L':
            return {{{0, 0}, {0, 1}, {1, 1}}};
        case 'N':
            return {{{0, 1}, {0, 0}, {1, 1}, {1, 0}}};
        case 'O':
            return {Arc(0.5, 0.5, 0.5, 0.5, 0, 360)};
        case 'R': {
            Stroke bowl{{0, 1}, {0, 0}, {0.6, 0}};
            for (const Point& p : Arc(0.6, 0.27, 0.4, 0.27, -90, 90)) bowl.push_back(p);
            bowl.push_back({0, 0.54});
            return {bowl, {{0.5, 0.54}, {1, 1}}};
        }
        case 'T':
            return {{{0, 0}, {1, 0}}, {{0.5, 0}, {0.5, 1}}};
        case 'U': {
            Stroke cup{{0, 0}};
            for (const Point& p : Arc(0.5, 0.62, 0.5, 0.38, 180, 0)) cup.push_back(p);
            cup.push_back({1, 0});
            return {cup};
        }
        case 'V':
            return {{{0, 0}, {0.5, 1}, {1, 0}}};
        case 'W':
            return {{{0, 0}, {0.22, 1}, {0.5, 0.3}, {0.78, 1}, {1, 0}}};
        case 'X':
            return {{{0, 0}, {1, 1}}, {{1, 0}, {0, 1}}};
        case 'Y':
            return {{{0, 0}, {0.5, 0.5}, {1, 0}}, {{0.5, 0.5}, {0.5, 1}}};
        case '+':
            return {{{0.5, 0.2}, {0.5, 0.8}}, {{0.2, 0.5}, {0.8, 0.5}}};
        case '6': {
            Stroke six = Arc(0.5, 0.7, 0.45, 0.3, 0, 360);
            for (const Point& p : Arc(0.75, 0.55, 0.7, 0.55, 180, 270)) six.push_back(p);
            return {six};
        }
        case '1':
            return {{{0.25, 0.2}, {0.55, 0}, {0.55, 1}}, {{0.25, 1}, {0.85, 1}}};
        default:
            return {};
    }
}

double DistanceToSegment(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    const double t = length2 == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

struct TextRun {
    std::string text;
    Rgb colour;
};

// Lettering with round-capped strokes: the ink stays inside [left, left+width)
// x [top, top+height), whatever the glyphs.
void PaintText(Canvas& canvas, const std::vector<TextRun>& runs, double left, double top, double width, double height,
               double strokeWidth, double gapRatio) {
    int count = 0;
    for (const TextRun& run : runs) count += static_cast<int>(run.text.size());
    const double half = strokeWidth / 2;
    const double advance = width / (count - gapRatio);  // letter + gap; no gap after the last
    const double letter = advance * (1 - gapRatio);
    int index = 0;
    for (const TextRun& run : runs) {
        for (char c : run.text) {
            const double x0 = left + index * advance + half, y0 = top + half;
            const double sx = letter - strokeWidth, sy = height - strokeWidth;
            ++index;
            std::vector<std::pair<Point, Point>> segments;
            for (const Stroke& stroke : GlyphFor(c))
                for (size_t i = 1; i < stroke.size(); ++i)
                    segments.push_back({{x0 + stroke[i - 1].x * sx, y0 + stroke[i - 1].y * sy},
                                        {x0 + stroke[i].x * sx, y0 + stroke[i].y * sy}});
            if (segments.empty()) continue;
            for (int y = static_cast<int>(top); y < static_cast<int>(std::ceil(top + height)); ++y) {
                for (int x = static_cast<int>(x0 - half); x < static_cast<int>(std::ceil(x0 + sx + half)); ++x) {
                    int ink = 0;
                    for (int syi = 0; syi < kSamples; ++syi) {
                        for (int sxi = 0; sxi < kSamples; ++sxi) {
                            const Point p{x + (sxi + 0.5) / kSamples, y + (syi + 0.5) / kSamples};
                            for (const auto& [a, b] : segments) {
                                if (DistanceToSegment(p, a, b) <= half) {
                                    ++ink;
                                    break;
                                }
                            }
                        }
                    }
                    if (ink) canvas.at(x, y) = Mix(canvas.at(x, y), run.colour, ink / double(kSamples * kSamples));
                }
            }
        }
    }
}

bool InsideStar(Point p, Point centre, double outer, double inner) {
    // Even-odd test against the ten corners of a five-pointed star, point up.
    std::array<Point, 10> corners;
    for (int i = 0; i < 10; ++i) {
        const double a = (-90 + 36 * i) * 3.14159265358979323846 / 180;
        const double r = i % 2 ? inner : outer;
        corners[i] = {centre.x + r * std::cos(a), centre.y + r * std::sin(a)};
    }
    bool inside = false;
    for (int i = 0, j = 9; i < 10; j = i++) {
        const Point a = corners[i], b = corners[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

// The logo mark: a red ring around a red star, x 54..106, y 5..52.
void PaintLogo(Canvas& canvas) {
    const Point centre{80.5, 29};
    const double outer = 24, ringWidth = 4;
    for (int y = 5; y <= 52; ++y) {
        for (int x = 54; x <= 106; ++x) {
            int ink = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const Point p{x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples};
                    const double r = std::hypot(p.x - centre.x, p.y - centre.y);
                    if ((r <= outer && r >= outer - ringWidth) || InsideStar(p, {centre.x, centre.y + 1.5}, 15, 6))
                        ++ink;
                }
            }
            if (ink) canvas.at(x, y) = Mix(canvas.at(x, y), kLogoRed, ink / double(kSamples * kSamples));
        }
    }
}

struct BallPlace {
    int left, top;
    const BallPalette* palette;
};
constexpr std::array<BallPlace, 7> kBalls{{{5, 66, &kRedBall},
                                           {41, 66, &kRedBall},
                                           {77, 66, &kRedBall},
                                           {114, 67, &kRedBall},
                                           {150, 67, &kRedBall},
                                           {187, 68, &kRedBall},
                                           {223, 68, &kBlueBall}}};
constexpr int kBallSize = 32;

Canvas Background() {
    Canvas canvas(260, 160);
    PaintLogo(canvas);
    PaintText(canvas, {{"VANTO", kInk}, {"RIX", kLogoRed}}, 114, 13, 82, 24, 2.8, 0.22);
    PaintText(canvas, {{"LUCKY DRAW 6+1", kSmallInk}}, 114, 39, 82, 12, 1.2, 0.25);
    for (const BallPlace& ball : kBalls)
        PaintBall(canvas, *ball.palette, ball.left, ball.top, kBallSize, kBallSize, true);
    return canvas;
}

std::uint8_t Channel(double value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 255.0))); }

class ByteWriter {
public:
    void U8(std::uint8_t v) { bytes.push_back(v); }
    void U16(std::uint16_t v) { U8(v & 0xFF), U8(v >> 8); }
    void U32(std::uint32_t v) { U16(v & 0xFFFF), U16(v >> 16); }
    void Pixel(Rgb c) { U8(Channel(c.b)), U8(Channel(c.g)), U8(Channel(c.r)); }
    void PadTo4(size_t rowStart) {
        while ((bytes.size() - rowStart) % 4) U8(0);
    }
    std::vector<std::uint8_t> bytes;
};

void InfoHeader(ByteWriter& out, int width, int height, std::uint32_t imageSize, std::uint32_t pixelsPerMetre) {
    out.U32(40);
    out.U32(width);
    out.U32(height);
    out.U16(1);
    out.U16(24);
    out.U32(0);  // BI_RGB
    out.U32(imageSize);
    out.U32(pixelsPerMetre);
    out.U32(pixelsPerMetre);
    out.U32(0);
    out.U32(0);
}

std::vector<std::uint8_t> BmpFile(const Canvas& canvas) {
    const std::uint32_t row = (canvas.width() * 3 + 3) / 4 * 4, image = row * canvas.height();
    ByteWriter out;
    out.U16(0x4D42);  // "BM"
    out.U32(14 + 40 + image);
    out.U32(0);
    out.U32(14 + 40);
    InfoHeader(out, canvas.width(), canvas.height(), image, 3780);  // 96 dots per inch
    for (int y = canvas.height() - 1; y >= 0; --y) {
        const size_t start = out.bytes.size();
        for (int x = 0; x < canvas.width(); ++x) out.Pixel(canvas.at(x, y));
        out.PadTo4(start);
    }
    return out.bytes;
}

std::vector<std::uint8_t> IcoFile() {
    constexpr int kSize = 48;
    Canvas canvas(kSize, kSize);
    std::vector<double> coverage(static_cast<std::size_t>(kSize) * kSize, 0.0);
    for (const auto& [palette, left] : {std::pair{&kRedBall, 1}, std::pair{&kBlueBall, 25}}) {
        const auto ball = PaintBall(canvas, *palette, left, 12, 22, 20, false);
        for (size_t i = 0; i < coverage.size(); ++i) coverage[i] = std::max(coverage[i], ball[i]);
    }
    const auto opaque = [&](int x, int y) { return coverage[y * kSize + x] >= 0.5; };

    const std::uint32_t colourBytes = kSize * kSize * 3, maskRow = (kSize / 8 + 3) / 4 * 4;
    const std::uint32_t imageBytes = 40 + colourBytes + maskRow * kSize;
    ByteWriter out;
    out.U16(0);  // icon directory
    out.U16(1);
    out.U16(1);
    out.U8(kSize);  // its one entry
    out.U8(kSize);
    out.U8(0);
    out.U8(0);
    out.U16(1);
    out.U16(24);
    out.U32(imageBytes);
    out.U32(6 + 16);
    InfoHeader(out, kSize, kSize * 2, colourBytes + maskRow * kSize, 0);
    for (int y = kSize - 1; y >= 0; --y)
        for (int x = 0; x < kSize; ++x) out.Pixel(opaque(x, y) ? canvas.at(x, y) : Rgb{0, 0, 0});
    for (int y = kSize - 1; y >= 0; --y) {
        const size_t start = out.bytes.size();
        for (int byte = 0; byte < kSize / 8; ++byte) {
            std::uint8_t bits = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (!opaque(byte * 8 + bit, y)) bits |= 0x80 >> bit;  // 1 = transparent
            out.U8(bits);
        }
        out.PadTo4(start);
    }
    return out.bytes;
}

bool Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_art OUTPUT_FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    if (!Write(folder + "/background.bmp", BmpFile(Background())) || !Write(folder + "/Vantorix.ico", IcoFile())) {
        std::cerr << "make_art: cannot write to " << folder << "\n";
        return 1;
    }
    return 0;
}
