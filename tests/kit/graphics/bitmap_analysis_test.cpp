// A picture's kind of alpha and its opaque runs come out the same for pixel
// art (indices into a palette) as for the same picture in true colour,
// wherever the transparent stretches begin and end.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/raster.h"

namespace {

using kit::detail::Bitmap;

// Each digit in a row is a palette index, so '2' picks palette[2]. Every row must be `width`
// characters long, as the indices are stored one row after another with no padding.
Bitmap Paletted(int width, const std::vector<std::string>& rows, const std::vector<std::uint32_t>& palette) {
  Bitmap bitmap;
  bitmap.width = width;
  bitmap.height = static_cast<int>(rows.size());
  bitmap.palette = palette;
  for (const std::string& row : rows) {
    for (char c : row) bitmap.indices.push_back(static_cast<std::uint8_t>(c - '0'));
  }
  return bitmap;
}

// Fills pixels and leaves palette and indices empty, so Analyse has only the colours to go by.
// Each index must lie within the palette.
Bitmap TrueColour(const Bitmap& paletted) {
  Bitmap bitmap;
  bitmap.width = paletted.width;
  bitmap.height = paletted.height;
  for (std::uint8_t index : paletted.indices) bitmap.pixels.push_back(paletted.palette[index]);
  return bitmap;
}

TEST(BitmapAnalysisTest, PixelArtGivesTheRunsAndKindOfItsTrueColourForm) {
  // Alpha is the top byte: `clear` is fully transparent although its green is 255, and `half` has
  // alpha 0x80.
  const std::uint32_t red = 0xFFFF0000u, clear = 0x0000FF00u, blue = 0xFF0000FFu, half = 0x80FFFFFFu;
  // Forty pixels are two steps of sixteen and a tail of eight. The first row of the stretches
  // case, for example, is opaque at 1 to 15 and 32 to 39, so its runs end and begin right at the
  // steps' edges.
  const std::string opaque40(40, '0');
  struct Case {
    const char* what;
    std::vector<std::uint32_t> palette;
    std::vector<std::string> rows;
    // The kind follows from the colours a picture uses, not from those its palette offers: with
    // `half` in the palette but in no pixel, the kind is still Keyed.
    Bitmap::AlphaKind kind;
  } cases[] = {
      {"no transparent colour", {red, blue}, {opaque40, std::string(40, '1')}, Bitmap::AlphaKind::Opaque},
      {"a transparent colour the picture does not use", {red, clear}, {opaque40, opaque40},
       Bitmap::AlphaKind::Opaque},
      {"stretches beginning and ending on both sides of sixteen-pixel steps",
       {red, clear, blue},
       {"1000000000000000111111111111111100000000", "0111111111111110011111111111111101000001",
        "1111111111111111111111111111111111111111", "2222222222222222222222222222222222222221"},
       Bitmap::AlphaKind::Keyed},
      {"one pixel wide", {red, clear}, {"0", "1", "0"}, Bitmap::AlphaKind::Keyed},
      {"two transparent colours", {red, clear, 0x00000000u}, {"0120000000000000000000", "2222200000111110000000"},
       Bitmap::AlphaKind::Keyed},
      {"a partly transparent colour", {red, clear, half}, {"0120000000000000000000", "0000000000000000000000"},
       Bitmap::AlphaKind::Partial},
      {"a partly transparent colour it does not use", {red, clear, half}, {"0110000000000000000000", "0000000000000000000000"},
       Bitmap::AlphaKind::Keyed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bitmap art = Paletted(static_cast<int>(c.rows.front().size()), c.rows, c.palette);
    Bitmap colour = TrueColour(art);
    art.Analyse();
    colour.Analyse();
    EXPECT_EQ(art.alphaKind, c.kind);
    // Both forms are checked against the expected kind, since comparing them only with each other
    // would miss a mistake they share.
    EXPECT_EQ(colour.alphaKind, c.kind);
    ASSERT_EQ(art.rowRuns, colour.rowRuns);
    // The sizes must match before the loop, which uses the same index for both lists.
    ASSERT_EQ(art.runs.size(), colour.runs.size());
    for (std::size_t i = 0; i < art.runs.size(); ++i) {
      EXPECT_EQ(art.runs[i].start, colour.runs[i].start) << i;
      EXPECT_EQ(art.runs[i].end, colour.runs[i].end) << i;
    }
  }
}

}  // namespace
