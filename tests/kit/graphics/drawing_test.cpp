// The drawing rules the game relies on, checked on the back buffer's pixels.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "kit/kit_fixture.h"
#include "platform/kit.h"
#include "platform/graphics/raster.h"
#include "platform/kit_testing.h"

namespace {

using DrawingTest = HeadlessKitTest;

// Draws rectangles, pictures and text through the kit, then checks single pixels, whole copies of
// the back buffer or the recorded trace against expected values. Most tests write small PNG files,
// load them to handles, draw those at chosen places and read the result back. Blend mode,
// brightness and clear colour are state that stays in force across calls, so a test that changes
// one has to restore it before a draw that should not feel it. The later tests compare ways of
// drawing that skip or reuse work with plain drawing and demand equal pixels. Expected colours are
// 0xRRGGBB, while the pixels written to PNG files carry alpha in the top byte.
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kBlue = 0x0000FF;

// The right and bottom coordinates are exclusive: 10 to 14 fills columns 10 to 13, and 20 to 23
// fills rows 20 to 22. The cases probe the first and last pixel inside and the nearest pixel
// beyond each of the four sides.
TEST_F(DrawingTest, FilledRectCoversExactlyItsHalfOpenArea) {
  kit::DrawRect(10, 20, 14, 23, kit::MakeColour(255, 255, 255), 1);
  struct Case {
    int x, y;
    std::uint32_t expected;
  } cases[] = {
      {10, 20, kWhite}, {13, 22, kWhite}, {14, 22, kBlack}, {13, 23, kBlack}, {9, 20, kBlack}, {10, 19, kBlack},
  };
  for (const Case& c : cases) EXPECT_EQ(Pixel(c.x, c.y), c.expected) << c.x << "," << c.y;
}

// The last argument 0 asks for the outline. With exclusive ends at 15 and 14, the border's right
// column is 14 and its bottom row is 13, so it never spills outside the area a filled rectangle
// would take.
TEST_F(DrawingTest, OutlineIsTheOnePixelBorderOfTheSameArea) {
  kit::DrawRect(10, 10, 15, 14, kit::MakeColour(255, 0, 0), 0);
  struct Case {
    int x, y;
    std::uint32_t expected;
  } cases[] = {
      {10, 10, kRed}, {14, 10, kRed}, {10, 13, kRed}, {14, 13, kRed}, {12, 10, kRed},  // border
      {11, 11, kBlack}, {13, 12, kBlack},                                               // inside
      {15, 10, kBlack}, {10, 14, kBlack},                                               // outside
  };
  for (const Case& c : cases) EXPECT_EQ(Pixel(c.x, c.y), c.expected) << c.x << "," << c.y;
}

// White at 128 over black gives 255 * 128 / 255 = 128, which is 0x80 in each channel. If the sides
// overlapped at the corners, a corner would be blended a second time and come out at about 0xC0,
// so the loop runs over all four sides with their corners included.
TEST_F(DrawingTest, OutlineBlendsEveryBorderPixelOnce) {
  kit::SetBlendMode(1, 128);
  kit::DrawRect(0, 0, 4, 4, kit::MakeColour(255, 255, 255), 0);
  kit::SetBlendMode(0, 0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Pixel(i, 0), 0x808080u);
    EXPECT_EQ(Pixel(0, i), 0x808080u);
    EXPECT_EQ(Pixel(3, i), 0x808080u);
    EXPECT_EQ(Pixel(i, 3), 0x808080u);
  }
}

TEST_F(DrawingTest, ColourKeyAndTransparencyFlag) {
  // Green is the key; the second row has a fully transparent pixel.
  WritePng("keyed.png", 2, 2, {kOpaqueRed, kOpaqueGreen, 0x000000FFu, kOpaqueBlue});
  const int image = kit::LoadImage("keyed.png", 0);
  ASSERT_GT(image, 0);
  // A white ground tells a skipped pixel (white) apart from one drawn black, which the empty black
  // buffer could not do.
  kit::DrawRect(0, 0, 100, 100, kit::MakeColour(255, 255, 255), 1);
  kit::DrawImage(10, 10, image, 1);
  kit::DrawImage(20, 10, image, 0);
  EXPECT_EQ(Pixel(10, 10), kRed);
  EXPECT_EQ(Pixel(11, 10), kWhite) << "keyed green is not drawn";
  EXPECT_EQ(Pixel(10, 11), kWhite) << "a fully transparent pixel is not drawn";
  EXPECT_EQ(Pixel(11, 11), kBlue);
  // Without the flag the picture is an opaque rectangle, green included.
  EXPECT_EQ(Pixel(21, 10), kGreen);
  // The pixel was written as 0x000000FF, alpha 0 over blue. The mask drops the blue channel, so
  // the check holds for any blue value but fails if the white ground shows through.
  EXPECT_EQ(Pixel(20, 11) & 0xFFFF00u, 0u) << "the transparent pixel's own colour shows";
}

TEST_F(DrawingTest, PalettedPictureKeysOnlyPureGreen) {
  // A near-green in a palette must stay: the picture is converted to true
  // colour before the key is applied.
  WritePng("paletted.png", 3, 1, {kOpaqueGreen, 0xFF00FE00u, kOpaqueRed}, true);
  const int image = kit::LoadImage("paletted.png", 0);
  ASSERT_GT(image, 0);
  kit::DrawImage(0, 0, image, 1);
  // Nothing was drawn under the picture, so the keyed pixel leaves the buffer's black. The
  // neighbour differs from the key by one step of green, 0xFE against 0xFF, and has to survive
  // unchanged.
  EXPECT_EQ(Pixel(0, 0), kBlack);
  EXPECT_EQ(Pixel(1, 0), 0x00FE00u);
  EXPECT_EQ(Pixel(2, 0), kRed);
}

// Twelve pixels over two source pixels give blocks of six: columns 100 to 105 take source column 0
// and columns 106 to 111 take column 1, and rows split the same way. Checking every pixel catches
// any smoothing or off-by-one at the seam.
TEST_F(DrawingTest, StretchedPictureIsNearestNeighbourOverHalfOpenArea) {
  WritePng("two.png", 2, 2, {kOpaqueRed, kOpaqueBlue, kOpaqueWhite, kOpaqueRed});
  const int image = kit::LoadImage("two.png", 0);
  kit::DrawImageStretched(100, 100, 112, 112, image, 1);  // 6x, like a battle sprite
  for (int y = 100; y < 112; ++y) {
    for (int x = 100; x < 112; ++x) {
      const bool right = x >= 106;
      const bool bottom = y >= 106;
      const std::uint32_t expected = !bottom ? (right ? kBlue : kRed) : (right ? kRed : kWhite);
      ASSERT_EQ(Pixel(x, y), expected) << x << "," << y;
    }
  }
  EXPECT_EQ(Pixel(112, 100), kBlack);
  EXPECT_EQ(Pixel(100, 112), kBlack);
  EXPECT_EQ(Pixel(99, 99), kBlack);
}

TEST_F(DrawingTest, RotatedPictureIsCentredAtItsScale) {
  std::vector<std::uint32_t> pixels(8 * 4, kOpaqueRed);
  WritePng("wide.png", 8, 4, pixels);
  const int image = kit::LoadImage("wide.png", 0);
  kit::DrawImageRotated(50, 50, 0.75, 0.0, image, 1, 0);  // 6 x 3 around (50, 50)
  const auto trace = kit::testing::FrameTrace();
  ASSERT_EQ(trace.back().kind, kit::testing::DrawKind::ImageRotated);
  // The scaled width is 8 * 0.75 = 6, so half of it on each side of 50 gives 47 to 53, the right
  // end exclusive. The pixel checks below confirm that the drawn columns 47 to 52 agree with the
  // traced box.
  EXPECT_EQ(trace.back().x1, 47);
  EXPECT_EQ(trace.back().x2, 53);
  EXPECT_EQ(Pixel(47, 49), kRed);
  EXPECT_EQ(Pixel(52, 49), kRed);
  EXPECT_EQ(Pixel(46, 49), kBlack);
  EXPECT_EQ(Pixel(53, 49), kBlack);
}

// Opacity is limited to 0 to 255 before it is used: 300 acts as 255 and -20 as 0. Mode 0 ignores
// opacity altogether, so white at 10 is still full white.
TEST_F(DrawingTest, BlendingAndItsClamp) {
  struct Case {
    int mode, opacity;
    std::uint32_t expected;
  } cases[] = {
      {1, 128, 0x808080}, {1, 255, kWhite}, {1, 300, kWhite}, {1, 0, kBlack}, {1, -20, kBlack}, {0, 10, kWhite},
  };
  for (const Case& c : cases) {
    // Each case blends over what is already there, so the buffer has to be black again or the
    // result of the case before would leak into this one.
    kit::ClearScreen();
    kit::SetBlendMode(c.mode, c.opacity);
    kit::DrawRect(0, 0, 2, 2, kit::MakeColour(255, 255, 255), 1);
    kit::SetBlendMode(0, 0);
    EXPECT_EQ(Pixel(1, 1), c.expected) << "mode " << c.mode << " opacity " << c.opacity;
  }
}

// Each channel is multiplied by its brightness over 255. The grey 0xC8 is 200, so 128, 255 and 0
// give 200 * 128 / 255 = 100 (0x64), 200 (0xC8) and 0. Brightness 0 turns all drawn pixels black
// yet leaves keyed ones undrawn, which is what makes a silhouette.
TEST_F(DrawingTest, BrightnessMultipliesPicturesAndMakesSilhouettes) {
  WritePng("sprite.png", 2, 1, {0xFFC8C8C8u, kOpaqueGreen});
  const int image = kit::LoadImage("sprite.png", 0);
  kit::DrawRect(0, 0, 10, 10, kit::MakeColour(0, 0, 255), 1);
  kit::SetDrawBrightness(0, 0, 0);
  kit::DrawImage(0, 0, image, 1);
  kit::SetDrawBrightness(128, 255, 0);
  kit::DrawImage(0, 1, image, 1);
  kit::SetDrawBrightness(255, 255, 255);
  kit::DrawRect(5, 5, 6, 6, kit::MakeColour(10, 20, 30), 1);
  EXPECT_EQ(Pixel(0, 0), kBlack) << "black silhouette";
  EXPECT_EQ(Pixel(1, 0), kBlue) << "the keyed pixel stays transparent";
  EXPECT_EQ(Pixel(0, 1), 0x64C800u);
  EXPECT_EQ(Pixel(5, 5), 0x0A141Eu) << "brightness back to full";
}

TEST_F(DrawingTest, CellsAreCutLeftToRightTopToBottom) {
  WritePng("cells.png", 4, 2,
           {kOpaqueRed, kOpaqueRed, kOpaqueBlue, kOpaqueBlue, kOpaqueWhite, kOpaqueWhite, kOpaqueGreen, kOpaqueGreen});
  int handles[4];
  // The 4 x 2 picture is cut into four cells, two across and two down, each 2 x 1 pixels. Handle 2
  // is therefore the first cell of the second row, the white one.
  ASSERT_EQ(kit::LoadImageCells("cells.png", 4, 2, 2, 2, 1, handles, 0), 0);
  const std::uint32_t expected[4] = {kRed, kBlue, kWhite, kGreen};
  for (int i = 0; i < 4; ++i) {
    kit::DrawImage(i * 2, 0, handles[i], 0);
    // Reads the second pixel of the cell, so a cell cut one pixel too narrow or shifted is noticed
    // too.
    EXPECT_EQ(Pixel(i * 2 + 1, 0), expected[i]) << "cell " << i;
  }
}

TEST_F(DrawingTest, FailedLoadsAndUnknownHandlesDrawNothing) {
  // Starting from 7 shows that a failed load writes -1 to every handle itself instead of leaving
  // the array as it was.
  int handles[3] = {7, 7, 7};
  EXPECT_EQ(kit::LoadImage("missing.png", 0), -1);
  EXPECT_EQ(kit::LoadImageCells("missing.png", 3, 3, 1, 16, 16, handles, 0), -1);
  for (int handle : handles) EXPECT_EQ(handle, -1);
  std::filesystem::create_directories("file");
  std::FILE* junk = std::fopen("file/junk.png", "wb");
  std::fputs("not a picture", junk);
  std::fclose(junk);
  // The file exists but holds no picture data, so this takes a different way to failure than the
  // missing file above, with the same result.
  EXPECT_EQ(kit::LoadImage("file/junk.png", 0), -1);
  for (int handle : {-1, 0, 12345}) {
    kit::DrawImage(0, 0, handle, 1);
    kit::DrawImageStretched(0, 0, 10, 10, handle, 1);
    kit::DrawImageRotated(5, 5, 1.0, 0.0, handle, 1, 0);
  }
  // The test issues no clear of its own: the trace already holds one before the first draw. Nine
  // draws with bad handles must add no entry, not merely leave the pixels alone.
  EXPECT_EQ(kit::testing::FrameTrace().size(), 1u) << "only the clear";
  EXPECT_EQ(Pixel(0, 0), kBlack);
}

TEST_F(DrawingTest, PicturesLoadFromCp932PathsOnAUtf8FileSystem) {
  // Stored under its UTF-8 name; the game's literal is CP932 bytes.
  WritePng(reinterpret_cast<const char*>(u8"file/graphic/title/タイトル01.png"), 1, 1, {kOpaqueRed});
  const char* path = "file/graphic/title/タイトル01.png";
  // The directory part is 19 bytes long, so index 19 is the first byte of the Japanese name. It is
  // 0x83 in CP932 but would be 0xE3 in UTF-8, so this stops the test if the literal was built in
  // the wrong encoding and would no longer exercise the conversion.
  ASSERT_EQ(static_cast<unsigned char>(path[19]), 0x83u);
  const int image = kit::LoadImage(path, 0);
  EXPECT_GT(image, 0);
}

TEST_F(DrawingTest, ClipsDrawsThatReachPastTheEdges) {
  WritePng("block.png", 4, 4, std::vector<std::uint32_t>(16, kOpaqueWhite));
  const int image = kit::LoadImage("block.png", 0);
  // Starting at -2, the 4 x 4 picture keeps only its last two columns and rows on screen, at 0 and
  // 1. That is why (1, 1) is white and (2, 2) still black.
  kit::DrawImage(-2, -2, image, 1);
  kit::DrawImageStretched(630, 470, 660, 500, image, 1);
  // Of rows 479 to 1999 only 479 is on the 640 x 480 screen, and it is drawn over the stretched
  // picture's part of that row.
  kit::DrawRect(-100, 479, 1000, 2000, kit::MakeColour(255, 0, 0), 1);
  EXPECT_EQ(Pixel(1, 1), kWhite);
  EXPECT_EQ(Pixel(2, 2), kBlack);
  EXPECT_EQ(Pixel(639, 470), kWhite);
  EXPECT_EQ(Pixel(0, 479), kRed);
}

TEST_F(DrawingTest, RepeatedFrameStillShowsWhatWasDrawn) {
  // Frames equal to the last presented one are not drawn again; what the
  // back buffer shows must not change for it.
  auto frame = [](int r) {
    kit::ClearScreen();
    kit::DrawRect(0, 0, 4, 4, kit::MakeColour(r, 0, 0), 1);
    kit::PresentFrame();
  };
  frame(255);
  EXPECT_EQ(Pixel(1, 1), kRed);
  frame(255);
  EXPECT_EQ(Pixel(1, 1), kRed);
  frame(0);
  EXPECT_EQ(Pixel(1, 1), kBlack);
  // This frame equals an earlier one but not the last presented, which was black, so it has to be
  // drawn again. Comparing with anything but the latest frame would leave black here.
  frame(255);
  EXPECT_EQ(Pixel(1, 1), kRed);
}

TEST_F(DrawingTest, TraceRecordsStateInForce) {
  kit::SetBlendMode(1, 400);
  kit::SetDrawBrightness(150, 150, 150);
  kit::DrawRect(1, 2, 3, 4, kit::MakeColour(1, 2, 3), 0);
  const auto trace = kit::testing::FrameTrace();
  // The first entry is the clear that the trace holds before the test draws, so the rectangle is
  // at index 1.
  ASSERT_EQ(trace.size(), 2u);
  EXPECT_EQ(trace[0].kind, kit::testing::DrawKind::Clear);
  const auto& rect = trace[1];
  EXPECT_EQ(rect.kind, kit::testing::DrawKind::Rect);
  EXPECT_EQ(rect.x1, 1);
  EXPECT_EQ(rect.y2, 4);
  EXPECT_FALSE(rect.filled);
  // The colour is recorded as it was given, with brightness kept in fields of its own, whereas the
  // opacity of 400 is recorded already limited to 255.
  EXPECT_EQ(rect.colour, 0x010203u);
  EXPECT_EQ(rect.blendMode, 1);
  EXPECT_EQ(rect.blendAlpha, 255);
  EXPECT_EQ(rect.brightnessR, 150);
}

}  // namespace

namespace {

TEST_F(DrawingTest, ClearIsSkippedOnlyUnderAnOpaqueFullScreenPicture) {
  std::vector<std::uint32_t> full(640 * 480, kOpaqueBlue);
  WritePng("full.png", 640, 480, full);
  full[0] = kOpaqueGreen;  // one keyed pixel: the clear must show through it
  WritePng("holed.png", 640, 480, full);
  const int opaque = kit::LoadImage("full.png", 0);
  const int holed = kit::LoadImage("holed.png", 0);
  // Red is set once and stays the clear colour for all three frames below, so red in a result
  // means the clear showed through.
  kit::SetClearColour(255, 0, 0);
  kit::ClearScreen();
  kit::DrawImage(0, 0, opaque, 1);
  kit::PresentFrame();
  EXPECT_EQ(Pixel(0, 0), kBlue);
  kit::ClearScreen();
  kit::DrawImage(0, 0, holed, 1);
  kit::PresentFrame();
  EXPECT_EQ(Pixel(0, 0), kRed);
  EXPECT_EQ(Pixel(1, 0), kBlue);
  kit::ClearScreen();
  kit::SetBlendMode(1, 128);
  kit::DrawImage(0, 0, opaque, 1);
  kit::SetBlendMode(0, 0);
  kit::PresentFrame();
  // Blue at 128 over the red clear leaves red at 255 * 127 / 255 = 127 (0x7F) and blue at 128
  // (0x80). Had the clear been skipped, the blend would have used the blue left by the frame
  // before.
  EXPECT_EQ(Pixel(5, 5), 0x7F0080u) << "a translucent picture blends over the clear";
}

TEST_F(DrawingTest, ScaledDrawsRepeatedFromFrameToFrameLookTheSameFromTheirRendition) {
  // A scaled draw repeated from the frame before is drawn from the picture
  // scaled once and kept: every way of drawing must give the pixels the
  // first frame, sampled from the picture itself, gave.
  auto pattern = [](int width, int height, auto pixelAt) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) pixels.push_back(pixelAt(x, y));
    }
    return pixels;
  };
  // The multipliers make neighbouring pixels differ in all channels, so sampling one column or row
  // too far changes the result. For example x = 7 gives 7 * 37 = 259, which wraps to red 3.
  auto colourAt = [](int x, int y) { return 0xFF000000u | (x * 37u % 256) << 16 | (y * 53u % 256) << 8 | ((x ^ y) * 11u % 256); };
  WritePng("photo.png", 37, 23, pattern(37, 23, colourAt));
  WritePng("keyed.png", 40, 30, pattern(40, 30, [&](int x, int y) {
             // Mixes the ways a pixel can be left out: a keyed band on the left and at the bottom,
             // keyed diagonals inside, and scattered pixels with alpha 0. The rest is opaque.
             return x < 5 || y > 26 || (x + y) % 7 == 0 ? kOpaqueGreen : (x * y) % 11 == 0 ? 0u : colourAt(x, y);
           }));
  WritePng("partial.png", 20, 20, pattern(20, 20, [&](int x, int y) {
             // Alpha runs from 0 at (0, 0) and wraps past 255, as at (19, 19), where 19 * 13 + 19
             // * 7 = 380 becomes 124. The picture thus holds many levels of partial transparency.
             return (colourAt(x, y) & 0x00FFFFFFu) | static_cast<std::uint32_t>((x * 13 + y * 7) % 256) << 24;
           }));
  // Partly transparent only where halving it samples nothing.
  WritePng("halved.png", 4, 4, pattern(4, 4, [&](int x, int y) {
             // Drawn at 2 x 2, nearest sampling at pixel centres reads source columns and rows 1
             // and 3 only. Those hold one clear pixel at (1, 1) and three opaque ones, so the
             // scaled result has no partial alpha although the source has.
             return x % 2 == 0 || y % 2 == 0 ? 0x80102030u : (x == 1 && y == 1 ? 0u : colourAt(x, y));
           }));
  WritePng("paletted.png", 16, 12,
           pattern(16, 12, [](int x, int y) { return (x + y) % 5 == 0 ? kOpaqueGreen : (x % 3 == 0 ? kOpaqueRed : kOpaqueBlue); }),
           true);
  const int photo = kit::LoadImage("photo.png", 0);
  const int keyed = kit::LoadImage("keyed.png", 0);
  const int partial = kit::LoadImage("partial.png", 0);
  const int paletted = kit::LoadImage("paletted.png", 0);
  const int halved = kit::LoadImage("halved.png", 0);
  ASSERT_GT(halved, 0);
  ASSERT_GT(photo, 0);
  ASSERT_GT(keyed, 0);
  ASSERT_GT(partial, 0);
  ASSERT_GT(paletted, 0);
  // Each draw sets the state it needs and puts it back, since the same function runs in three
  // frames and the next case starts from whatever it leaves.
  struct Case {
    const char* what;
    std::function<void()> draw;
  } cases[] = {
      {"opaque, enlarged", [&] { kit::DrawImageStretched(10, 10, 200, 90, photo, 1); }},
      {"opaque, shrunk and translucent",
       [&] {
         kit::SetBlendMode(1, 100);
         kit::DrawImageStretched(10, 10, 30, 15, photo, 1);
         kit::SetBlendMode(0, 0);
       }},
      {"keyed, enlarged six times", [&] { kit::DrawImageStretched(5, 5, 245, 185, keyed, 1); }},
      {"keyed, drawn without its key", [&] { kit::DrawImageStretched(5, 5, 245, 185, keyed, 0); }},
      {"keyed, translucent and darkened",
       [&] {
         kit::SetBlendMode(1, 150);
         kit::SetDrawBrightness(200, 100, 50);
         kit::DrawImageStretched(5, 5, 125, 95, keyed, 1);
         kit::SetDrawBrightness(255, 255, 255);
         kit::SetBlendMode(0, 0);
       }},
      {"keyed, mirrored at three quarters", [&] { kit::DrawImageRotated(100, 100, 0.75, 0.0, keyed, 1, 1); }},
      {"keyed, reaching past the left and top", [&] { kit::DrawImageStretched(-40, -30, 600, 450, keyed, 1); }},
      {"keyed, reaching past the right and bottom", [&] { kit::DrawImageStretched(100, 100, 700, 520, keyed, 1); }},
      {"partly transparent, enlarged and translucent",
       [&] {
         kit::SetBlendMode(1, 200);
         kit::DrawImageStretched(0, 0, 77, 91, partial, 1);
         kit::SetBlendMode(0, 0);
       }},
      {"partly transparent, halved to its opaque and clear pixels, translucent",
       [&] {
         kit::SetBlendMode(1, 200);
         kit::DrawImageStretched(20, 20, 22, 22, halved, 1);
         kit::SetBlendMode(0, 0);
       }},
      {"paletted, enlarged and tinted",
       [&] {
         kit::SetDrawBrightness(255, 128, 0);
         kit::DrawImageStretched(50, 20, 146, 92, paletted, 1);
         kit::SetDrawBrightness(255, 255, 255);
       }},
      {"paletted, mirrored at twice its size", [&] { kit::DrawImageRotated(300, 200, 2.0, 0.0, paletted, 1, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::vector<std::uint32_t>> frames;
    for (int frame = 0; frame < 3; ++frame) {
      kit::SetClearColour(40, 80, 120);
      kit::ClearScreen();
      // A pixel that changes makes every frame one to draw.
      kit::DrawRect(0, 0, 1, 1, kit::MakeColour(frame, 0, 0), 1);
      c.draw();
      kit::PresentFrame();
      const std::uint32_t* pixels = kit::testing::BackBufferPixels();
      // Copies the pixels, as the back buffer is reused by the next frame. The copy starts at
      // index 1 to leave out (0, 0), which differs between frames on purpose.
      frames.emplace_back(pixels + 1, pixels + 640 * 480);
      // Frame 0 has no earlier draw to repeat, so a rendition is only required from frame 1 on.
      // Without this check the comparison below would also pass if nothing were ever kept.
      if (frame > 0) {
        EXPECT_GT(kit::detail::ScaledRenditionBytes(), 0u) << "frame " << frame << " kept nothing";
      }
    }
    EXPECT_TRUE(frames[1] == frames[0]) << "the first frame from the rendition differs";
    EXPECT_TRUE(frames[2] == frames[0]) << "the second frame from the rendition differs";
  }
}

TEST_F(DrawingTest, AnAnimationsPicturesDrawnInTurnAreKeptScaledAsPixelArtWhileTheyRecur) {
  // Three pictures of pixel art, each drawn for two frames in turn, scaled
  // as a title's animation is: from the second round on they come from
  // renditions one byte a pixel, and look as the first round, sampled from
  // the pictures themselves, did.
  int pictures[3] = {};
  for (int i = 0; i < 3; ++i) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 40; ++x) {
        // Adding i shifts both the keyed diagonals and the three-pixel-wide red and blue bands, so
        // the pictures differ and showing the wrong one would fail the comparison.
        pixels.push_back((x + y + i) % 6 == 0 ? kOpaqueGreen : (x / 3 + i) % 2 == 0 ? kOpaqueRed : kOpaqueBlue);
      }
    }
    const std::string name = "frame" + std::to_string(i) + ".png";
    WritePng(name, 40, 30, pixels, true);
    pictures[i] = kit::LoadImage(name.c_str(), 0);
    ASSERT_GT(pictures[i], 0);
  }
  // Three pictures for two frames each make a round of six. Frames 0 and 1 show picture 0, frames
  // 2 and 3 picture 1, frames 4 and 5 picture 2, and frame 6 starts over with picture 0.
  constexpr int kRound = 6;
  std::vector<std::vector<std::uint32_t>> firstRound;
  for (int frame = 0; frame < 3 * kRound; ++frame) {
    kit::SetClearColour(40, 80, 120);
    kit::ClearScreen();
    // A pixel that changes makes every frame one to draw.
    kit::DrawRect(0, 0, 1, 1, kit::MakeColour(frame, 0, 0), 1);
    kit::DrawImageRotated(100, 80, 1.5, 0.0, pictures[frame / 2 % 3], 1, 0);
    kit::PresentFrame();
    const std::uint32_t* pixels = kit::testing::BackBufferPixels();
    std::vector<std::uint32_t> shown(pixels + 1, pixels + 640 * 480);
    if (frame < kRound) {
      firstRound.push_back(std::move(shown));
    } else {
      EXPECT_TRUE(shown == firstRound[static_cast<std::size_t>(frame % kRound)]) << "frame " << frame;
    }
  }
  // A 40 x 30 picture at 1.5 is 60 x 45, or 2700 pixels. At a byte a pixel three renditions need
  // over 8100 bytes, and with a table of 256 four-byte colours each they may take up to 11172. Two
  // such renditions stay below the lower bound, and four bytes a pixel would need 32400, well
  // above the upper one.
  const std::size_t drawnPixels = 60 * 45;
  EXPECT_GT(kit::detail::ScaledRenditionBytes(), 3 * drawnPixels) << "not every picture was kept";
  EXPECT_LE(kit::detail::ScaledRenditionBytes(), 3 * (drawnPixels + 256 * 4)) << "kept in colour";

  // Kept for half a second (30 frames) after a frame last drew them (the
  // last picture drawn, the third, is the last to go).
  for (int frame = 1; frame <= 30; ++frame) {
    kit::ClearScreen();
    // From frame 12 on every frame shows the same: those count as well.
    if (frame <= 10) kit::DrawRect(0, 0, 1, 1, kit::MakeColour(255, frame, 0), 1);
    kit::PresentFrame();
    // The third picture was last drawn in the final frame of the loop above, so 29 frames later it
    // must still be held and after the 30th it must be gone. The first two were last drawn four
    // and two frames earlier.
    if (frame == 29) {
      EXPECT_GT(kit::detail::ScaledRenditionBytes(), 0u) << "dropped too soon";
    }
  }
  EXPECT_EQ(kit::detail::ScaledRenditionBytes(), 0u) << "kept half a second after the last draw";
}

TEST_F(DrawingTest, AClearUnderAPictureClearsWhatThePictureLeavesShowing) {
  // The frame as drawn (the clear skipping what the picture then covers)
  // against the same frame with a draw of nothing between the two, which
  // makes the clear clear everything.
  std::vector<std::uint32_t> keyedPixels;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      // The keyed parts include a left band, a bottom band, a corner block and slanted lines, so
      // the picture's uncovered area has both wide runs and single-pixel gaps for the clear to
      // fill.
      const bool key = x < 6 || y > 25 || (x * 3 + y) % 9 == 0 || (x > 30 && y < 4);
      keyedPixels.push_back(key ? kOpaqueGreen : 0xFF000000u | (x * 6u) << 16 | (y * 8u) << 8 | 0x40u);
    }
  }
  WritePng("keyed.png", 40, 30, keyedPixels);
  std::vector<std::uint32_t> partialPixels(16 * 16, 0x80FF8000u);
  // One opaque pixel among half-transparent ones: the clear may be left out under that pixel at
  // most, as the others blend with what lies below them.
  partialPixels[0] = kOpaqueRed;
  WritePng("partial.png", 16, 16, partialPixels);
  const int keyed = kit::LoadImage("keyed.png", 0);
  const int partial = kit::LoadImage("partial.png", 0);
  ASSERT_GT(keyed, 0);
  ASSERT_GT(partial, 0);
  struct Case {
    const char* what;
    std::function<void()> draw;
  } cases[] = {
      {"at natural size", [&] { kit::DrawImage(100, 50, keyed, 1); }},
      {"enlarged", [&] { kit::DrawImageStretched(10, 20, 250, 200, keyed, 1); }},
      {"shrunk", [&] { kit::DrawImageStretched(10, 20, 37, 31, keyed, 1); }},
      {"at three quarters about a centre", [&] { kit::DrawImageRotated(320, 210, 0.75, 0.0, keyed, 1, 0); }},
      {"past every edge", [&] { kit::DrawImageStretched(-500, -400, 1100, 900, keyed, 1); }},
      {"past the left and top", [&] { kit::DrawImageStretched(-50, -70, 300, 200, keyed, 1); }},
      {"past the right and bottom", [&] { kit::DrawImage(620, 470, keyed, 1); }},
      {"wholly off the screen", [&] { kit::DrawImageStretched(700, 10, 800, 100, keyed, 1); }},
      {"without its key", [&] { kit::DrawImageStretched(10, 20, 250, 200, keyed, 0); }},
      {"mirrored", [&] { kit::DrawImageRotated(200, 200, 2.0, 0.0, keyed, 1, 1); }},
      {"translucent",
       [&] {
         kit::SetBlendMode(1, 128);
         kit::DrawImageStretched(10, 20, 250, 200, keyed, 1);
         kit::SetBlendMode(0, 0);
       }},
      {"partly transparent", [&] { kit::DrawImageStretched(10, 20, 250, 200, partial, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::vector<std::uint32_t>> frames;
    for (bool between : {false, true}) {
      // A frame of noise first, so a pixel left uncleared shows.
      kit::ClearScreen();
      for (int i = 0; i < 40; ++i) {
        // Stripes nine pixels wide, every sixteen, reach from top to bottom. A pixel in a stripe
        // that the next clear wrongly leaves alone keeps the stripe's colour and makes the two
        // frames differ.
        kit::DrawRect(i * 16, 0, i * 16 + 9, 480, kit::MakeColour(i * 6, 255 - i * 6, 77), 1);
      }
      kit::PresentFrame();
      kit::SetClearColour(30, 60, 90);
      kit::ClearScreen();
      // The rectangle lies wholly off the screen and changes no pixel, but it stands between the
      // clear and the picture, so the picture is no longer the operation right after the clear.
      if (between) kit::DrawRect(-10, -10, -5, -5, kit::MakeColour(255, 0, 0), 1);
      c.draw();
      kit::PresentFrame();
      const std::uint32_t* pixels = kit::testing::BackBufferPixels();
      frames.emplace_back(pixels, pixels + 640 * 480);
    }
    // The first frame is the one whose clear may skip pixels and the second the one cleared in
    // full, so equality over all 640 x 480 pixels shows that nothing needed was left out.
    EXPECT_TRUE(frames[0] == frames[1]);
  }
}

}  // namespace

namespace {

// Regression: a picture drawn near the int limit overflowed the kit's sums.
TEST_F(DrawingTest, FarOffCoordinatesDrawNothingAndNeverOverflow) {
  WritePng("dot.png", 3, 3, std::vector<std::uint32_t>(9, kOpaqueWhite));
  const int image = kit::LoadImage("dot.png", 0);
  const int font = kit::CreateFont(nullptr, 16, 0, kit::kFontAntialiasedEdge, -1, 2);
  const int big = std::numeric_limits<int>::max();
  const int small = std::numeric_limits<int>::min();
  // The picture is 3 wide, so its right end would be 2147483646 + 3, past the largest int.
  kit::DrawImage(big - 1, big - 1, image, 1);
  kit::DrawImage(small, small, image, 0);
  // The width from the smallest to the largest int is 4294967295, which does not fit an int, yet
  // the picture has to cover the whole screen.
  kit::DrawImageStretched(small, small, big, big, image, 1);
  kit::DrawImageRotated(big, small, 1e12, 0.0, image, 1, 0);
  kit::DrawImageRotated(0, 0, 1e12, 0.5, image, 1, 1);
  // Only an outline: its four sides lie at the int limits, far off the screen. It comes after the
  // white pictures, so red at the centre would mean that a side was misplaced or the area filled.
  kit::DrawRect(small, small, big, big, kit::MakeColour(255, 0, 0), 0);
  kit::DrawTextWithFont(big, big, "x", kit::MakeColour(255, 255, 255), font, 0, 0);
  kit::PresentFrame();
  // Only the stretched picture and the turned one cover the screen.
  EXPECT_EQ(Pixel(320, 240), kWhite);
}

}  // namespace
