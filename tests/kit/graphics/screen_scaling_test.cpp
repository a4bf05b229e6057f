// The picture in a window of any size: the whole-number scale and its
// centring, the shrunk picture of a window too small, the mouse mapped back
// to back-buffer pixels, and the final copy's pixels.
#include "platform/graphics/screen_scaling.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/graphics/scaled_copy.h"

namespace {

using kit::detail::BufferPoint;
using kit::detail::FitBackBuffer;
using kit::detail::ScaledView;
using kit::detail::WindowToBackBuffer;

TEST(ScreenScalingTest, PictureTakesTheLargestWholeScaleCentredOrShrinksKeepingItsAspect) {
  struct Case {
    int windowWidth, windowHeight;
    ScaledView expected;  // x, y, width, height, scale
  };
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480, 1}},
      {1920, 1080, {320, 60, 1280, 960, 2}},
      {800, 600, {80, 60, 640, 480, 1}},
      {1920, 1440, {0, 0, 1920, 1440, 3}},
      {1279, 959, {319, 239, 640, 480, 1}},  // one pixel short of scale 2 either way
      {1280, 959, {320, 239, 640, 480, 1}},
      {641, 481, {0, 0, 640, 480, 1}},     // the odd pixel stays on the right and below
      {600, 400, {33, 0, 533, 400, 0}},    // too low: height decides
      {320, 1000, {0, 380, 320, 240, 0}},  // too narrow: width decides
      {639, 480, {0, 0, 639, 479, 0}},
      {0, 0, {0, 0, 0, 0, 0}},
      {-5, 480, {0, 0, 0, 0, 0}},
      {1, 1, {0, 0, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    const ScaledView view = FitBackBuffer(c.windowWidth, c.windowHeight, 640, 480);
    SCOPED_TRACE(::testing::Message() << c.windowWidth << "x" << c.windowHeight);
    EXPECT_EQ(view.x, c.expected.x);
    EXPECT_EQ(view.y, c.expected.y);
    EXPECT_EQ(view.width, c.expected.width);
    EXPECT_EQ(view.height, c.expected.height);
    EXPECT_EQ(view.scale, c.expected.scale);
  }
}

TEST(ScreenScalingTest, MouseMapsToTheBackBufferPixelUnderItAndClampsOutsideThePicture) {
  struct Case {
    int windowWidth, windowHeight;
    int x, y;
    BufferPoint expected;
  };
  const Case cases[] = {
      {640, 480, 0, 0, {0, 0}},
      {640, 480, 639, 479, {639, 479}},
      {640, 480, 640, 480, {639, 479}},
      {1920, 1080, 320, 60, {0, 0}},  // the picture's corner
      {1920, 1080, 321, 61, {0, 0}},  // still the first pixel at scale 2
      {1920, 1080, 322, 62, {1, 1}},
      {1920, 1080, 1599, 1019, {639, 479}},
      {1920, 1080, 960, 540, {320, 240}},
      {1920, 1080, 0, 0, {0, 0}},            // black margin, top left
      {1920, 1080, 1919, 1079, {639, 479}},  // black margin, bottom right
      {1920, 1080, 1700, 30, {639, 0}},
      {1920, 1080, -40, 2000, {0, 479}},  // outside the window while dragging
      {800, 600, 80, 60, {0, 0}},
      {800, 600, 79, 59, {0, 0}},
      {800, 600, 719, 539, {639, 479}},
      {600, 400, 33, 0, {0, 0}},         // shrunk: 533 x 400 shows 640 x 480
      {600, 400, 565, 399, {638, 478}},  // the last column shows pixel 638 or 639
      {600, 400, 566, 400, {639, 479}},
      {600, 400, 299, 200, {319, 240}},
      {0, 0, 10, 10, {0, 0}},
  };
  for (const Case& c : cases) {
    const ScaledView view = FitBackBuffer(c.windowWidth, c.windowHeight, 640, 480);
    const BufferPoint point = WindowToBackBuffer(view, c.x, c.y, 640, 480);
    SCOPED_TRACE(::testing::Message()
                 << c.windowWidth << "x" << c.windowHeight << " at " << c.x << "," << c.y);
    EXPECT_EQ(point.x, c.expected.x);
    EXPECT_EQ(point.y, c.expected.y);
  }
}

// A back buffer of distinct pixels copied into window-sized surfaces.
class ScaledCopyTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 8;
  static constexpr int kHeight = 6;

  void SetUp() override {
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x)
        pixels_.push_back(0x00102030u + static_cast<std::uint32_t>(y * 16 + x) * 0x010101u);
    }
    source_ = SDL_CreateRGBSurfaceWithFormatFrom(pixels_.data(), kWidth, kHeight, 32, kWidth * 4,
                                                 SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(source_, nullptr);
    SDL_SetSurfaceBlendMode(source_, SDL_BLENDMODE_NONE);
  }
  void TearDown() override { SDL_FreeSurface(source_); }

  std::uint32_t Source(int x, int y) const { return pixels_[static_cast<std::size_t>(y * kWidth + x)]; }

  static SDL_Surface* Window(int width, int height) {
    SDL_Surface* window = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    // Whatever the window held before: the copy must cover it.
    SDL_FillRect(window, nullptr, 0x00FF00FFu);
    return window;
  }
  static std::uint32_t At(SDL_Surface* surface, int x, int y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch);
    return row[x] & 0x00FFFFFFu;
  }

  std::vector<std::uint32_t> pixels_;
  SDL_Surface* source_ = nullptr;
};

TEST_F(ScaledCopyTest, EveryWindowPixelIsItsNearestBackBufferPixelOrBlack) {
  struct Case {
    int windowWidth, windowHeight;
  };
  // Scales 1, 2 and 3 with margins on either axis, and a shrunk picture.
  const Case cases[] = {{8, 6}, {20, 12}, {16, 20}, {24, 18}, {27, 19}, {6, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.windowWidth << "x" << c.windowHeight);
    SDL_Surface* window = Window(c.windowWidth, c.windowHeight);
    const ScaledView view = kit::detail::CopyScaled(source_, window);
    int wrong = 0;
    for (int y = 0; y < c.windowHeight; ++y) {
      for (int x = 0; x < c.windowWidth; ++x) {
        const bool inside = x >= view.x && x < view.x + view.width && y >= view.y && y < view.y + view.height;
        std::uint32_t expected = 0;
        if (inside && view.scale > 0) {
          expected = Source((x - view.x) / view.scale, (y - view.y) / view.scale);
        } else if (inside) {
          // Shrunk: some pixel of the back buffer, never the margin colour.
          if (At(window, x, y) == 0 || At(window, x, y) == 0x00FF00FFu) ++wrong;
          continue;
        }
        if (At(window, x, y) != expected) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
    SDL_FreeSurface(window);
  }
}

}  // namespace
