// The effect painter: strips of the right size, every frame showing
// something, and faults for what the game cannot load.
#include "tools/content/effect_painter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tools/content/scenery.h"

namespace content {
namespace {

// Compares the whole packed value, so a pixel counts as painted unless it equals kTransparent
// exactly.
int PaintedPixels(const Picture& picture) {
  return static_cast<int>(std::count_if(picture.pixels.begin(), picture.pixels.end(),
                                        [](std::uint32_t p) { return p != kTransparent; }));
}

TEST(EffectPainterTest, EveryPainterFillsEveryFrameOfItsStrip) {
  for (const char* painter : {"slash", "burst", "flame", "frost", "bolt", "radiance", "void", "bloom", "aura",
                              "shout", "fang", "quake", "meteor"}) {
    const EffectStyle style{painter, 0xFFFFFFFFu, 0xFF8080FFu, 0xFF202080u};
    // A single frame is the shortest strip allowed, where the first frame is also the last.
    for (const int frames : {1, 6, 10, 15}) {
      std::string error;
      const auto strip = PaintEffectStrip(style, frames, error);
      ASSERT_TRUE(strip) << error;
      EXPECT_EQ(strip->width, kEffectCell * frames);
      EXPECT_EQ(strip->height, kEffectCell);
      // The strip itself is checked only for its size. The pixels come from painting each frame
      // again on its own, so an empty frame is reported by painter and number.
      for (int frame = 0; frame < frames; ++frame) {
        EXPECT_GT(PaintedPixels(PaintEffectFrame(style, frame, frames)), 10) << painter << " frame " << frame;
      }
    }
  }
}

TEST(EffectPainterTest, Faults) {
  std::string error;
  EXPECT_FALSE(PaintEffectStrip({"smoke", 0, 0, 0}, 10, error));
  EXPECT_EQ(error, "unknown effect painter 'smoke'");
  // 0 and 52 lie just outside the accepted range of 1 to 51.
  EXPECT_FALSE(PaintEffectStrip({"flame", 0, 0, 0}, 0, error));
  EXPECT_FALSE(PaintEffectStrip({"flame", 0, 0, 0}, 52, error));
  EXPECT_EQ(error, "an effect has 1 to 51 frames, not 52");
  // Only two of the three colours are given, so the line is refused before any style is returned.
  EXPECT_FALSE(FindEffectStyle("fire flame fff4a0 ff9a20\n", "fire", error));
  EXPECT_EQ(error, "effects:1: expected: name painter bright mid dark");
  EXPECT_FALSE(FindEffectStyle("# fire flame fff4a0 ff9a20 d02810\n", "fire", error));
  EXPECT_EQ(error, "effects: no line for 'fire'");
  // The wanted name stands on the second line, so the search has to pass over "ice" first.
  const auto style =
      FindEffectStyle("ice frost ffffff a8e8ff 3a80d0\nfire flame fff4a0 ff9a20 d02810\n", "fire", error);
  ASSERT_TRUE(style) << error;
  EXPECT_EQ(style->painter, "flame");
  // The six digits d02810 gain an opaque alpha byte, FF, in front.
  EXPECT_EQ(style->dark, 0xFFD02810u);
}

TEST(SceneryTest, TitleLoopsAndCoversTheScreen) {
  const Picture first = PaintTitleFrame(0, 11);
  // Drawn at 0.75 around (320, 210) it must reach every edge of 640 x 480.
  EXPECT_GE(first.width * 0.75 / 2, 320);
  // The centre is at y = 210, so the bottom edge is the farther one: 480 - 210 = 270. The height
  // must therefore be at least 720.
  EXPECT_GE(first.height * 0.75 / 2, 270);
  EXPECT_EQ(PaintedPixels(first), first.width * first.height);
  // The frame after the last is the first again.
  EXPECT_EQ(PaintTitleFrame(11, 11).pixels, first.pixels);
  // A frame from mid-loop must differ, or a still picture would pass the loop check above.
  EXPECT_NE(PaintTitleFrame(5, 11).pixels, first.pixels);
  const Picture field = PaintBattleField();
  EXPECT_EQ(field.width, 640);
  EXPECT_EQ(field.height, 480);
}

}  // namespace
}  // namespace content
