// The desktop icons drawn from the window icon's design: the sizes desktops
// ask for, and the scalable picture.
// GCC 12 sees std::regex's inner std::function as maybe uninitialised once
// inlined; a known false alarm of that compiler, silenced for this file only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "platform/kit_testing.h"
#include "tools/desktop_icon/icon_picture.h"

namespace {

using desktop_icon::IconPicture;

constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kClear = 0x00000000u;
// Clear, but white underneath: a blend that lets a clear pixel's colour in
// shows it at once.
constexpr std::uint32_t kClearWhite = 0x00FFFFFFu;

// Four colours, one of them clear: small enough to work out every pixel of
// a resampled copy by hand.
IconPicture Quarters() { return IconPicture{2, {kRed, kGreen, kBlue, kClearWhite}}; }

IconPicture WindowIcon() {
  kit::testing::IconPixels icon = kit::testing::WindowIconPixels();
  return IconPicture{icon.size, icon.pixels};
}

std::uint32_t At(const IconPicture& picture, int x, int y) {
  return picture.pixels[static_cast<std::size_t>(y) * picture.size + x];
}

// Clear pixels are all alike, whatever colour they carry.
std::uint32_t Seen(std::uint32_t pixel) { return (pixel >> 24) == 0 ? kClear : pixel; }

TEST(DesktopIconTest, MultiplesOfTheDesignAreCleanBlocks) {
  for (const IconPicture& design : {Quarters(), WindowIcon()}) {
    ASSERT_TRUE(design.IsValid());
    for (const int factor : {1, 2, 3, 8}) {
      const int size = design.size * factor;
      const IconPicture picture = desktop_icon::Resample(design, size);
      ASSERT_EQ(picture.size, size);
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
          ASSERT_EQ(Seen(At(picture, x, y)), Seen(At(design, x / factor, y / factor)))
              << size << ": " << x << "," << y;
        }
      }
    }
  }
}

// At one and a half times the size, the middle row and column each take half
// of two design pixels. A clear half lowers the opacity, never the colour.
TEST(DesktopIconTest, SplitPixelsAverageByOpacity) {
  const IconPicture picture = desktop_icon::Resample(Quarters(), 3);
  ASSERT_EQ(picture.size, 3);
  struct Case {
    int x, y;
    std::uint32_t expected;
  } cases[] = {
      {0, 0, kRed},        {2, 0, kGreen},      {0, 2, kBlue},
      {2, 2, kClear},      {1, 0, 0xFF808000u},  // half red, half green
      {0, 1, 0xFF800080u},                       // half red, half blue
      {2, 1, 0x8000FF00u},                       // half green, half clear: green at half opacity
      {1, 2, 0x800000FFu},                       // half blue, half clear
      {1, 1, 0xBF555555u},                       // a quarter of each: three quarters opaque
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Seen(At(picture, c.x, c.y)), c.expected)
        << c.x << "," << c.y << std::hex << " got " << At(picture, c.x, c.y);
  }
}

// The window icon's clear border must not leave a dark rim round the 48
// pixel icon: wherever it blends, the colour is one of the design's or a mix
// of them, and the opacity only falls.
TEST(DesktopIconTest, TheClearBorderLeavesNoDarkRimAtFortyEight) {
  const IconPicture design = WindowIcon();
  ASSERT_TRUE(design.IsValid());
  const IconPicture picture = desktop_icon::Resample(design, 48);
  ASSERT_EQ(picture.size, 48);
  std::uint32_t darkest = 0xFF;
  for (const std::uint32_t pixel : design.pixels) {
    if ((pixel >> 24) == 0) continue;
    for (int shift : {0, 8, 16}) darkest = std::min(darkest, (pixel >> shift) & 0xFFu);
  }
  for (const std::uint32_t pixel : picture.pixels) {
    if ((pixel >> 24) == 0) continue;
    const std::uint32_t brightest = std::max({(pixel >> 16) & 0xFFu, (pixel >> 8) & 0xFFu, pixel & 0xFFu});
    EXPECT_GE(brightest, darkest) << std::hex << pixel;
  }
}

TEST(DesktopIconTest, RefusesWhatItCannotDraw) {
  struct Case {
    const char* what;
    IconPicture design;
    int size;
  } cases[] = {
      {"size 0", Quarters(), 0},
      {"negative size", Quarters(), -48},
      {"size past the largest", Quarters(), desktop_icon::kMaxIconSize + 1},
      {"too few pixels", IconPicture{2, {kRed, kGreen, kBlue}}, 4},
      {"too many pixels", IconPicture{1, {kRed, kGreen}}, 4},
      {"empty design", IconPicture{}, 4},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(desktop_icon::Resample(c.design, c.size).IsValid()) << c.what;
  }
  EXPECT_TRUE(desktop_icon::Resample(Quarters(), desktop_icon::kMaxIconSize).IsValid());
  EXPECT_EQ(desktop_icon::ToSvg(IconPicture{2, {kRed}}, 256, "x"), "");
}

// Reads the rectangles back and paints them: the scalable icon must be the
// design pixel for pixel.
IconPicture PaintSvg(const std::string& svg, int size) {
  IconPicture painted{size, std::vector<std::uint32_t>(static_cast<std::size_t>(size) * size, kClear)};
  const std::regex rect(
      R"re(<rect x="(\d+)" y="(\d+)" width="(\d+)" height="(\d+)" fill="#([0-9a-f]{6})"(?: fill-opacity="([0-9.]+)")?/>)re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), rect); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    const int x = std::stoi(m[1]), y = std::stoi(m[2]), w = std::stoi(m[3]), h = std::stoi(m[4]);
    std::uint32_t alpha = 255;
    if (m[6].matched) alpha = static_cast<std::uint32_t>(std::stod(m[6]) * 255.0 + 0.5);
    const std::uint32_t pixel = alpha << 24 | static_cast<std::uint32_t>(std::stoul(m[5], nullptr, 16));
    for (int py = y; py < y + h; ++py) {
      for (int px = x; px < x + w; ++px) {
        if (px < 0 || py < 0 || px >= size || py >= size) return IconPicture{};
        std::uint32_t& target = painted.pixels[static_cast<std::size_t>(py) * size + px];
        if (target != kClear) return IconPicture{};  // painted twice
        target = pixel;
      }
    }
  }
  return painted;
}

TEST(DesktopIconTest, ScalableIconIsTheDesignPixelForPixel) {
  const IconPicture runs{4,
                         {kRed, kRed, kRed, kGreen,                //
                          kClear, kClear, kBlue, kBlue,            //
                          0x80FF0000u, 0x80FF0000u, kRed, kClear,  //
                          kGreen, kGreen, kGreen, kGreen}};
  for (const IconPicture& design : {runs, Quarters(), WindowIcon()}) {
    ASSERT_TRUE(design.IsValid());
    const std::string svg = desktop_icon::ToSvg(design, 256, "Velmaria");
    const std::string box =
        "viewBox=\"0 0 " + std::to_string(design.size) + " " + std::to_string(design.size) + "\"";
    EXPECT_NE(svg.find(box), std::string::npos) << svg;
    const IconPicture painted = PaintSvg(svg, design.size);
    ASSERT_TRUE(painted.IsValid()) << svg;
    for (std::size_t i = 0; i < design.pixels.size(); ++i) {
      ASSERT_EQ(painted.pixels[i], Seen(design.pixels[i])) << "pixel " << i << "\n" << svg;
    }
  }
}

}  // namespace
