// Checks the committed artwork against the window's design: file sizes and
// headers, the seven balls and their colours, the banner's place, white ground.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/TestFile.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadFile(const std::wstring& name) {
    std::ifstream file(testing_support::TestFile(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

std::uint32_t U16(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8; }
std::uint32_t U32(const Bytes& b, size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

bool Near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

constexpr Rgb kWhite{255, 255, 255};

// A bottom-up 24-bit picture: pixel (x, y) counted from the top-left.
class Picture {
public:
    Picture(const Bytes& bytes, size_t pixelOffset, int width, int height)
        : bytes_(bytes), offset_(pixelOffset), width_(width), height_(height) {}
    Rgb at(int x, int y) const {
        const size_t row = (width_ * 3 + 3) / 4 * 4;
        const size_t p = offset_ + (height_ - 1 - y) * row + x * 3;
        return {bytes_[p + 2], bytes_[p + 1], bytes_[p]};
    }

private:
    const Bytes& bytes_;
    size_t offset_;
    int width_, height_;
};

struct Ball {
    int left, top;
    bool red;
};
constexpr std::array<Ball, 7> kBalls{{{5, 66, true},
                                      {41, 66, true},
                                      {77, 66, true},
                                      {114, 67, true},
                                      {150, 67, true},
                                      {187, 68, true},
                                      {223, 68, false}}};

struct BallColours {
    Rgb highlight, body, glow;
};
constexpr BallColours kRed{{251, 205, 182}, {234, 17, 15}, {255, 233, 195}};
constexpr BallColours kBlue{{186, 213, 213}, {5, 76, 121}, {181, 240, 237}};

// The picture is read only once its size is known to be right: a missing or
// short file fails each case instead of reading past its end.
class BackgroundTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(file.size(), 124854u) << "background.bmp, beside the test"; }

    Bytes file = ReadFile(L"background.bmp");
    Picture picture{file, 54, 260, 160};
};

TEST_F(BackgroundTest, IsAnUncompressed24BitBitmapOf260By160) {
    ASSERT_EQ(file.size(), 124854u);
    EXPECT_EQ(U16(file, 0), 0x4D42u);  // "BM"
    EXPECT_EQ(U32(file, 2), 124854u);
    EXPECT_EQ(U32(file, 10), 54u);
    EXPECT_EQ(U32(file, 14), 40u);
    EXPECT_EQ(U32(file, 18), 260u);
    EXPECT_EQ(U32(file, 22), 160u);
    EXPECT_EQ(U16(file, 28), 24u);
    EXPECT_EQ(U32(file, 30), 0u);  // BI_RGB
}

TEST_F(BackgroundTest, SevenShadedBallsAtTheirCorners) {
    for (const Ball& ball : kBalls) {
        const BallColours& colours = ball.red ? kRed : kBlue;
        const int mid = ball.left + 16;
        SCOPED_TRACE("ball at " + std::to_string(ball.left) + "," + std::to_string(ball.top));
        EXPECT_TRUE(Near(picture.at(mid, ball.top + 2), colours.highlight, 30));
        EXPECT_TRUE(Near(picture.at(mid, ball.top + 14), colours.body, 12));
        EXPECT_TRUE(Near(picture.at(mid, ball.top + 30), colours.glow, 30));
        // Round: the square's corners are ground, its edge midpoints are ball.
        for (const auto& [dx, dy] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}})
            EXPECT_EQ(picture.at(ball.left + dx, ball.top + dy), kWhite);
        EXPECT_NE(picture.at(ball.left, ball.top + 16), kWhite);
        EXPECT_NE(picture.at(ball.left + 31, ball.top + 16), kWhite);
        // Lighter toward the flanks than in the middle.
        EXPECT_GT(picture.at(ball.left + 3, ball.top + 14).g, picture.at(mid, ball.top + 14).g);
    }
}

TEST_F(BackgroundTest, RedBallsAreIdenticalCopies) {
    for (int i = 1; i < 6; ++i)
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(picture.at(kBalls[i].left + x, kBalls[i].top + y),
                          picture.at(kBalls[0].left + x, kBalls[0].top + y))
                    << "ball " << i + 1 << " at " << x << "," << y;
}

TEST_F(BackgroundTest, InkOnlyInTheBannerAndTheBalls) {
    const auto inBall = [](int x, int y) {
        for (const Ball& ball : kBalls)
            if (x >= ball.left && x < ball.left + 32 && y >= ball.top && y < ball.top + 32) return true;
        return false;
    };
    const auto inBanner = [](int x, int y) {
        const bool logo = x >= 54 && x <= 106 && y >= 5 && y <= 52;
        const bool large = x >= 114 && x <= 195 && y >= 13 && y <= 36;
        const bool small = x >= 114 && x <= 195 && y >= 39 && y <= 50;
        return logo || large || small;
    };
    int logoRed = 0, black = 0, letteringRed = 0, dark = 0;
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 260; ++x) {
            const Rgb pixel = picture.at(x, y);
            if (!inBall(x, y) && !inBanner(x, y)) {
                ASSERT_EQ(pixel, kWhite) << x << "," << y;
            }
            if (x <= 106 && Near(pixel, {233, 44, 46}, 10)) ++logoRed;
            if (x >= 114 && y <= 36 && Near(pixel, {24, 24, 24}, 20)) ++black;
            if (x >= 114 && y <= 36 && Near(pixel, {233, 44, 46}, 10)) ++letteringRed;
            if (x >= 114 && y >= 39 && pixel.r < 120 && pixel.g < 120 && pixel.b < 120) ++dark;
        }
    }
    EXPECT_GT(logoRed, 300);
    EXPECT_GT(black, 100);
    EXPECT_GT(letteringRed, 60);
    EXPECT_GT(dark, 40);
}

TEST(IconTest, OneImageOf48By48With24BitsAndMask) {
    const Bytes file = ReadFile(L"Vantorix.ico");
    ASSERT_EQ(file.size(), 7358u) << "Vantorix.ico, beside the test";
    EXPECT_EQ(U16(file, 0), 0u);
    EXPECT_EQ(U16(file, 2), 1u);  // icon
    EXPECT_EQ(U16(file, 4), 1u);  // one image
    EXPECT_EQ(file[6], 48);
    EXPECT_EQ(file[7], 48);
    EXPECT_EQ(U16(file, 12), 24u);
    EXPECT_EQ(U32(file, 14), 7336u);
    EXPECT_EQ(U32(file, 18), 22u);
    EXPECT_EQ(U32(file, 22), 40u);
    EXPECT_EQ(U32(file, 26), 48u);
    EXPECT_EQ(U32(file, 30), 96u);  // colour and mask
    EXPECT_EQ(U16(file, 36), 24u);

    const Picture colour(file, 22 + 40, 48, 48);
    const size_t mask = 22 + 40 + 48 * 48 * 3;
    const auto transparent = [&](int x, int y) { return (file[mask + (47 - y) * 8 + x / 8] >> (7 - x % 8)) & 1; };
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            const bool inRed = x >= 1 && x <= 22 && y >= 12 && y <= 31;
            const bool inBlue = x >= 25 && x <= 46 && y >= 12 && y <= 31;
            if (!inRed && !inBlue) {
                ASSERT_TRUE(transparent(x, y)) << x << "," << y;
            }
        }
    }
    for (const auto& [x, body] : {std::pair{12, kRed.body}, {36, kBlue.body}}) {
        EXPECT_FALSE(transparent(x, 22));
        EXPECT_TRUE(Near(colour.at(x, 21), body, 16));
        EXPECT_TRUE(Near(colour.at(x, 13), x < 24 ? kRed.highlight : kBlue.highlight, 40));
        EXPECT_TRUE(Near(colour.at(x, 31), x < 24 ? kRed.glow : kBlue.glow, 40));
    }
    EXPECT_TRUE(transparent(0, 22));
    EXPECT_TRUE(transparent(23, 22));
    EXPECT_FALSE(transparent(1, 22));
    EXPECT_FALSE(transparent(22, 22));
}

}  // namespace
