// The renderer's blend loops: the SSE2 and AVX2 builds give the portable
// build's pixels bit for bit, for every alpha, at any length and any start (so the
// four-pixel steps and the tail both count), over transparent runs, opaque
// runs and everything between, and leave the pixels after a row's end as
// they were.
#include "platform/graphics/blend_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

namespace blend = kit::detail::blend;

#if defined(VELMARIA_BLEND_SSE2)

// Pixels whose alpha bytes are mostly 0 or 255 in runs, as pictures and
// glyphs have them, with some of everything else.
std::vector<std::uint32_t> Pixels(std::size_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::uint32_t> pixels(count);
  std::uint32_t alpha = 0;
  for (auto& pixel : pixels) {
    if (random() % 5 == 0) {
      const std::uint32_t pick = random() % 4;
      alpha = pick == 0 ? 0 : pick == 1 ? 255 : random() & 0xFF;
    }
    pixel = alpha << 24 | (random() & 0x00FFFFFFu);
  }
  return pixels;
}

TEST(BlendKernelsTest, Sse2AndPortableGiveTheSamePixels) {
  const std::uint32_t alphas[] = {0, 1, 2, 100, 127, 128, 200, 254, 255};
  for (int start : {0, 1, 3}) {
    for (int count : {0, 1, 2, 3, 4, 5, 6, 7, 8, 31, 64, 333}) {
      for (std::uint32_t alpha : alphas) {
        SCOPED_TRACE(::testing::Message() << "start " << start << ", count " << count << ", alpha " << alpha);
        // Eight pixels past the row's end, which no loop may touch.
        const auto size = static_cast<std::size_t>(start + count + 8);
        const std::vector<std::uint32_t> src = Pixels(size, 7 + alpha);
        const std::vector<std::uint32_t> dst = Pixels(size, 99 + static_cast<std::uint32_t>(count));

        std::vector<std::uint32_t> portable(size), vector(size);
        blend::ConstPortable(portable.data() + start, dst.data() + start, src.data() + start, count, alpha);
        blend::ConstSse2(vector.data() + start, dst.data() + start, src.data() + start, count, alpha);
        EXPECT_EQ(vector, portable) << "constant blend";

        portable = dst;
        vector = dst;
        blend::ConstColourPortable(portable.data() + start, count, 0x80C04020u + alpha, alpha);
        blend::ConstColourSse2(vector.data() + start, count, 0x80C04020u + alpha, alpha);
        EXPECT_EQ(vector, portable) << "translucent fill";

        portable = dst;
        vector = dst;
        blend::PerPixelPortable(portable.data() + start, src.data() + start, count, alpha);
        blend::PerPixelSse2(vector.data() + start, src.data() + start, count, alpha);
        EXPECT_EQ(vector, portable) << "per-pixel blend";
#if defined(VELMARIA_BLEND_AVX2)
        if (blend::HasAvx2()) {
          vector = dst;
          blend::PerPixelAvx2(vector.data() + start, src.data() + start, count, alpha);
          EXPECT_EQ(vector, portable) << "per-pixel blend, AVX2";
          std::vector<std::uint32_t> constant(size);
          blend::ConstAvx2(constant.data() + start, dst.data() + start, src.data() + start, count, alpha);
          std::vector<std::uint32_t> expected(size);
          blend::ConstPortable(expected.data() + start, dst.data() + start, src.data() + start, count, alpha);
          EXPECT_EQ(constant, expected) << "constant blend, AVX2";
          portable = dst;
          vector = dst;
          blend::ConstColourPortable(portable.data() + start, count, 0x80C04020u + alpha, alpha);
          blend::ConstColourAvx2(vector.data() + start, count, 0x80C04020u + alpha, alpha);
          EXPECT_EQ(vector, portable) << "translucent fill, AVX2";
        }
#endif

        portable = dst;
        vector = dst;
        blend::KeyedPortable(portable.data() + start, src.data() + start, src.data() + start, count);
        blend::KeyedSse2(vector.data() + start, src.data() + start, src.data() + start, count);
        EXPECT_EQ(vector, portable) << "colour key";
        const std::vector<std::uint32_t> chosen = Pixels(size, 5);
        portable = dst;
        vector = dst;
        blend::KeyedPortable(portable.data() + start, chosen.data() + start, src.data() + start, count);
        blend::KeyedSse2(vector.data() + start, chosen.data() + start, src.data() + start, count);
        EXPECT_EQ(vector, portable) << "colour key choosing another row";
      }
    }
  }
}

TEST(BlendKernelsTest, ConstantBlendsAgreeOnEveryByteAndAlpha) {
  // Every pair of source and target bytes, for every alpha: the rounding
  // of the vector loops' division by 255 is exact over all of them.
  std::vector<std::uint32_t> src(65536), dst(65536);
  for (std::uint32_t i = 0; i < 65536; ++i) {
    const std::uint32_t s = i >> 8, d = i & 255;
    src[i] = s << 24 | s << 16 | (255 - s) << 8 | s;
    dst[i] = d << 24 | (255 - d) << 16 | d << 8 | d;
  }
  std::vector<std::uint32_t> portable(65536), vector(65536);
  for (std::uint32_t alpha = 0; alpha <= 255; ++alpha) {
    blend::ConstPortable(portable.data(), dst.data(), src.data(), 65536, alpha);
    blend::ConstSse2(vector.data(), dst.data(), src.data(), 65536, alpha);
    ASSERT_EQ(vector, portable) << "constant blend, alpha " << alpha;
#if defined(VELMARIA_BLEND_AVX2)
    if (blend::HasAvx2()) {
      // Also from an odd start and to an odd end, for the steps' tails.
      std::vector<std::uint32_t> wide(65536);
      blend::ConstAvx2(wide.data() + 3, dst.data() + 3, src.data() + 3, 65536 - 3 - 6, alpha);
      ASSERT_TRUE(std::equal(wide.begin() + 3, wide.end() - 6, portable.begin() + 3)) << "AVX2, alpha " << alpha;
    }
#endif
  }
  // A fill: one colour over every target byte.
  for (std::uint32_t alpha = 0; alpha <= 255; ++alpha) {
    for (std::uint32_t value = 0; value < 256; value += 15) {
      const std::uint32_t colour = value << 24 | (255 - value) << 16 | value << 8 | (value ^ 0x5A);
      portable.assign(dst.begin(), dst.begin() + 256);
      vector = portable;
      blend::ConstColourPortable(portable.data(), 256, colour, alpha);
      blend::ConstColourSse2(vector.data(), 256, colour, alpha);
      ASSERT_EQ(vector, portable) << "translucent fill, alpha " << alpha << ", colour " << colour;
#if defined(VELMARIA_BLEND_AVX2)
      if (blend::HasAvx2()) {
        vector.assign(dst.begin(), dst.begin() + 256);
        blend::ConstColourAvx2(vector.data() + 1, 254, colour, alpha);
        ASSERT_TRUE(std::equal(vector.begin() + 1, vector.end() - 1, portable.begin() + 1))
            << "AVX2 fill, alpha " << alpha << ", colour " << colour;
      }
#endif
    }
  }
}

#endif

TEST(BlendKernelsTest, PortableRulesOnSinglePixels) {
  // Rounded to nearest; transparent keeps the target, opaque replaces it
  // whole, between blends the colour and leaves alpha 0.
  struct Case {
    std::uint32_t src, dst, alpha, perPixel;
  } cases[] = {
      {0x00FFFFFFu, 0x00123456u, 255, 0x00123456u},
      {0xFF00FF00u, 0x00123456u, 255, 0xFF00FF00u},
      {0x80FF0000u, 0x000000FFu, 255, 0x0080007Fu},
      {0xFFFF0000u, 0x000000FFu, 128, 0x0080007Fu},
      {0xFFFFFFFFu, 0x00000000u, 1, 0x00010101u},
  };
  for (const Case& c : cases) {
    std::uint32_t dst = c.dst;
    blend::PerPixel(&dst, &c.src, 1, c.alpha);
    EXPECT_EQ(dst, c.perPixel) << std::hex << c.src << " over " << c.dst;
  }
  std::uint32_t out = 0;
  const std::uint32_t src = 0xFF804020u;
  const std::uint32_t dst = 0x00000000u;
  blend::Const(&out, &dst, &src, 1, 128);
  EXPECT_EQ(out, 0x80402010u);
  // A fill rounds the same way, byte by byte: alpha 255 * 100 / 255 = 100,
  // blue (0x20 * 100 + 0x40 * 155) / 255 = 51.45, to 51.
  std::uint32_t filled = 0x00804040u;
  blend::ConstColour(&filled, 1, 0xFF000020u, 100);
  EXPECT_EQ(filled, 0x644E2733u);
}

}  // namespace
