// Fonts and text: Japanese glyphs, measuring, edges, brightness and the
// CP932 decoding behind them.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "kit/kit_fixture.h"
#include "platform/kit.h"
#include "platform/kit_testing.h"
#include "platform/text/cp932.h"

namespace {

using TextTest = HeadlessKitTest;

// Counts pixels of the area that satisfy the test.
template <typename Test>
int CountPixels(int x1, int y1, int x2, int y2, Test test) {
  // The area is half-open: column x2 and row y2 are not read, so an area with x1 equal to x2
  // counts nothing. The test is called exactly once for each pixel, row by row, which lets a
  // caller pass a lambda with a side effect and ignore the count.
  int count = 0;
  for (int y = y1; y < y2; ++y) {
    for (int x = x1; x < x2; ++x) count += test(kit::testing::PixelAt(x, y)) ? 1 : 0;
  }
  return count;
}

TEST_F(TextTest, JapaneseTextIsDrawnAndMeasured) {
  const int font = kit::CreateFont(nullptr, 22, 0, kit::kFontAntialiased);
  ASSERT_GT(font, 0);
  const char* text = "はどうする?";
  // A length of -1 measures the entire string.
  const int width = kit::MeasureText(text, -1, font, 0);
  // The bounds are loose, 80 to 144 pixels, because the exact advance depends on the font that the
  // null name resolves to. The question mark is a half-width sixth character.
  EXPECT_GT(width, 5 * 16) << "five full-width characters at size 22";
  EXPECT_LT(width, 6 * 24);
  // A length of 2 has to cover exactly the first kana, which takes two bytes in CP932.
  EXPECT_EQ(kit::MeasureText(text, 2, font, 0), kit::MeasureText("は", -1, font, 0));
  kit::DrawTextWithFont(100, 100, text, kit::MakeColour(255, 255, 255), font, 0, 0);
  // The fixture cleared the screen, so a nonzero pixel inside the area can only come from the
  // text.
  const int lit = CountPixels(100, 95, 100 + width, 130, [](std::uint32_t p) { return p != 0; });
  EXPECT_GT(lit, 150) << "glyphs were drawn";
  // The text's position is the top of its glyphs: nothing far above it.
  EXPECT_EQ(CountPixels(100, 80, 100 + width, 98, [](std::uint32_t p) { return p != 0; }), 0);
  const auto trace = kit::testing::FrameTrace();
  EXPECT_EQ(trace.back().kind, kit::testing::DrawKind::Text);
  EXPECT_EQ(trace.back().text, text);
  // Measuring and drawing must agree, or text centred by its measured width would sit off centre.
  EXPECT_EQ(trace.back().x2 - trace.back().x1, width);
}

TEST_F(TextTest, EdgeFontsDrawTheEdgeColourAroundTheText) {
  const int edged = kit::CreateFont(nullptr, 28, 0, kit::kFontAntialiasedEdge, -1, 2);
  // The blue ground differs from both the white text and the red edge, so neither count below can
  // pick up background pixels.
  kit::DrawRect(0, 0, 640, 480, kit::MakeColour(0, 0, 255), 1);
  kit::DrawTextWithFont(50, 50, "HP", kit::MakeColour(255, 255, 255), edged, kit::MakeColour(255, 0, 0), 0);
  // Only exact colours count. Antialiased pixels that blend two colours are left out, which is why
  // the thresholds are as low as 20.
  const int white = CountPixels(40, 40, 120, 90, [](std::uint32_t p) { return p == 0xFFFFFF; });
  const int red = CountPixels(40, 40, 120, 90, [](std::uint32_t p) { return p == 0xFF0000; });
  EXPECT_GT(white, 20);
  EXPECT_GT(red, 20);
  // A plain font ignores the edge colour.
  kit::ClearScreen();
  const int plain = kit::CreateFont(nullptr, 28, 0, kit::kFontAntialiased);
  kit::DrawTextWithFont(50, 50, "HP", kit::MakeColour(255, 255, 255), plain, kit::MakeColour(255, 0, 0), 0);
  // White text on black blends to greys, where red and blue rise together. A pixel with red but no
  // blue could therefore only come from the edge colour.
  EXPECT_EQ(CountPixels(40, 40, 120, 90, [](std::uint32_t p) { return (p & 0xFF0000) != 0 && (p & 0xFF) == 0; }),
            0);
}

TEST_F(TextTest, BrightnessGreysText) {
  const int font = kit::CreateFont(nullptr, 22, 0, kit::kFontAntialiased);
  kit::SetDrawBrightness(150, 150, 150);
  kit::DrawTextWithFont(10, 10, "ファイア", kit::MakeColour(255, 255, 255), font, 0, 0);
  // Restored before the checks. The trace entry must still report 150, the brightness in force
  // when the text was drawn.
  kit::SetDrawBrightness(255, 255, 255);
  int brightest = 0;
  // CountPixels serves only as a walk over the area here: the lambda records the maximum and the
  // returned count is dropped. One channel is enough because white is dimmed equally in all three,
  // 255 * 150 / 255 = 150.
  CountPixels(0, 0, 200, 60, [&](std::uint32_t p) {
    brightest = std::max<int>(brightest, static_cast<int>(p & 0xFF));
    return false;
  });
  EXPECT_EQ(brightest, 150);
  EXPECT_EQ(kit::testing::FrameTrace().back().brightnessG, 150);
}

TEST_F(TextTest, DefaultFontAndFormattedText) {
  kit::DrawText(0, 0, "●", kit::MakeColour(255, 255, 255), 0);
  kit::DrawFormattedText(0, 30, kit::MakeColour(255, 255, 255), "%d/%d", 3, 5);
  const int font = kit::CreateFont(nullptr, 18, 0, kit::kFontAntialiasedEdge, -1, 1);
  kit::DrawFormattedTextWithFont(0, 60, kit::MakeColour(200, 255, 200), font, "%d", 1234);
  const auto trace = kit::testing::FrameTrace();
  // Three texts were drawn but four entries are expected: entry 0 was recorded before them, so the
  // texts sit at 1, 2 and 3. The assertion also guards the indexing below.
  ASSERT_EQ(trace.size(), 4u);
  // The trace marks a draw with the default font by handle -1.
  EXPECT_EQ(trace[1].handle, -1);
  EXPECT_EQ(trace[2].text, "3/5");
  EXPECT_EQ(trace[3].text, "1234");
  EXPECT_GT(CountPixels(0, 0, 30, 25, [](std::uint32_t p) { return p != 0; }), 20);
}

TEST_F(TextTest, EmptyTextAndUnknownFontsDrawNothing) {
  const int font = kit::CreateFont(nullptr, 22, 0, kit::kFontAntialiased);
  // Empty text with a valid font is a success that draws nothing and returns 0, while an unknown
  // font gives -1.
  EXPECT_EQ(kit::DrawTextWithFont(0, 0, "", kit::MakeColour(255, 255, 255), font, 0, 0), 0);
  EXPECT_EQ(kit::MeasureText("", 0, font, 0), 0);
  EXPECT_EQ(kit::DrawTextWithFont(0, 0, "x", kit::MakeColour(255, 255, 255), 9999, 0, 0), -1);
  // Handle 0 is refused too, in keeping with CreateFont handing out handles above 0.
  EXPECT_EQ(kit::DrawTextWithFont(0, 0, "x", kit::MakeColour(255, 255, 255), 0, 0, 0), -1);
  EXPECT_EQ(kit::MeasureText("x", 1, 9999, 0), 0);
  kit::DeleteFont(font);
  // A deleted handle must behave exactly like one that never existed.
  EXPECT_EQ(kit::DrawTextWithFont(0, 0, "x", kit::MakeColour(255, 255, 255), font, 0, 0), -1);
  EXPECT_EQ(CountPixels(0, 0, 100, 40, [](std::uint32_t p) { return p != 0; }), 0);
}

// The bytes where CP932 and plain Shift_JIS disagree, and the vendor
// extensions the game's texts may use.
TEST(Cp932Test, DecodesTheWindowsCodePage) {
  // Non-ASCII text is written as byte escapes in both columns, so the cases do not depend on the
  // encoding of this source file.
  struct Case {
    const char* cp932;
    const char* utf8;
  } cases[] = {
      {"\x5C", "\\"},
      {"\x7E", "~"},
      {"\x81\x60", "\xEF\xBD\x9E"},      // U+FF5E fullwidth tilde
      {"\x81\x5F", "\xEF\xBC\xBC"},      // U+FF3C fullwidth reverse solidus
      {"\x87\x40", "\xE2\x91\xA0"},      // U+2460 circled one (NEC row 13)
      {"\xFA\x40", "\xE2\x85\xB0"},      // U+2170 small roman numeral one (IBM)
      {"\x83\x5C", "\xE3\x82\xBD"},      // "ソ": a trail byte of 0x5C is no separator
      {"\xB1", "\xEF\xBD\xB1"},          // half-width katakana
      {"\x82\xCD\x82\xC7\x3F", "\xE3\x81\xAF\xE3\x81\xA9?"},
  };
  for (const Case& c : cases) EXPECT_EQ(kit::detail::Cp932ToUtf8(c.cp932), c.utf8) << c.cp932;
}

TEST(Cp932Test, EveryDoubleByteCodeMatchesTheSystemConverter) {
  iconv_t reference = iconv_open("UTF-8", "CP932");
  ASSERT_NE(reference, reinterpret_cast<iconv_t>(-1));
  int checked = 0;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    // 0xA0 to 0xDF are not lead bytes: half-width katakana live there as single bytes.
    if (lead > 0x9F && lead < 0xE0) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      char input[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      char output[8] = {};
      char* in = input;
      char* out = output;
      std::size_t inLeft = 2, outLeft = sizeof output;
      // Puts the converter back in its initial state, so a pair that failed cannot affect the next
      // one.
      iconv(reference, nullptr, nullptr, nullptr, nullptr);
      const bool converts = iconv(reference, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1);
      // Pairs the reference rejects are expected as U+FFFD. The length comes from the space used
      // up in the output, since iconv writes no terminator.
      const std::string expected = converts ? std::string(output, sizeof output - outLeft) : "\xEF\xBF\xBD";
      ASSERT_EQ(kit::detail::Cp932ToUtf8(std::string_view(input, 2)), expected) << std::hex << lead << trail;
      ++checked;
    }
  }
  iconv_close(reference);
  // Leads are 31 (0x81 to 0x9F) plus 29 (0xE0 to 0xFC), and trails are 189 less 0x7F, giving 11280
  // pairs. This catches a loop that silently skips some.
  EXPECT_EQ(checked, 60 * 188);
}

TEST(Cp932Test, BrokenInputNeverStopsTheConversion) {
  EXPECT_EQ(kit::detail::Cp932ToUtf8("a\x82"), "a") << "a lead byte at the end is dropped";
  // The whole two-byte pair becomes a single U+FFFD and decoding resumes at the letter after it.
  EXPECT_EQ(kit::detail::Cp932ToUtf8("\x85\x40z"), "\xEF\xBF\xBDz") << "an unassigned code";
  EXPECT_EQ(kit::detail::Utf8ToCp932("\xE3\x81\xAF"), "\x82\xCD");
  // All four UTF-8 bytes collapse into one question mark, not one for each byte.
  EXPECT_EQ(kit::detail::Utf8ToCp932("\xF0\x9F\x98\x80!"), "?!") << "no CP932 form";
}

}  // namespace
