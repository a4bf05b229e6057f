/*
 * Scales a square picture by area averaging and turns one into SVG text. Both entry points test
 * IsValid() before they index pixels, so a row-times-size index stays inside the vector, and both
 * answer an invalid picture with an empty result. Neither keeps anything between calls or changes
 * the design it is given.
 */
#include "tools/desktop_icon/icon_picture.h"

#include <cstdio>

namespace desktop_icon {
namespace {

std::uint32_t Channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFFu; }

// How much of [a0, a1) overlaps [b0, b1).
std::uint64_t Overlap(std::uint64_t a0, std::uint64_t a1, std::uint64_t b0, std::uint64_t b1) {
  const std::uint64_t low = a0 > b0 ? a0 : b0;
  const std::uint64_t high = a1 < b1 ? a1 : b1;
  return high > low ? high - low : 0;
}

}  // namespace

IconPicture Resample(const IconPicture& design, int size) {
  IconPicture result;
  if (!design.IsValid() || size < 1 || size > kMaxIconSize) return result;
  result.size = size;
  result.pixels.assign(static_cast<std::size_t>(size) * size, 0u);
  // Measured in units where a design pixel is `size` long and a new pixel is
  // `design.size` long, every overlap is a whole number.
  const std::uint64_t from = static_cast<std::uint64_t>(design.size);
  const std::uint64_t to = static_cast<std::uint64_t>(size);
  // The weights w of one new pixel add up to exactly this, because it is `from` units long on each
  // side and lies wholly inside the design. Going from 2 to 3, the middle new pixel spans units 2
  // to 4 and takes 1 unit from each design pixel (0 to 3 and 3 to 6) on that axis.
  const std::uint64_t area = from * from;
  for (std::uint64_t y = 0; y < to; ++y) {
    for (std::uint64_t x = 0; x < to; ++x) {
      std::uint64_t alpha = 0, red = 0, green = 0, blue = 0;
      // Only the design pixels under this one: floor(y * from / to) and on.
      for (std::uint64_t sy = y * from / to; sy < from && sy * to < (y + 1) * from; ++sy) {
        const std::uint64_t wy = Overlap(sy * to, (sy + 1) * to, y * from, (y + 1) * from);
        for (std::uint64_t sx = x * from / to; sx < from && sx * to < (x + 1) * from; ++sx) {
          const std::uint64_t w = wy * Overlap(sx * to, (sx + 1) * to, x * from, (x + 1) * from);
          const std::uint32_t pixel = design.pixels[sy * from + sx];
          const std::uint64_t a = w * Channel(pixel, 24);
          alpha += a;
          red += a * Channel(pixel, 16);
          green += a * Channel(pixel, 8);
          blue += a * Channel(pixel, 0);
        }
      }
      // The pixel is already 0 from assign(), and colour() below would divide by zero.
      if (alpha == 0) continue;
      auto colour = [alpha](std::uint64_t sum) {
        // Half the divisor is added so the division rounds to nearest. Dividing by the summed
        // opacity, not by area, keeps the hue: a block half opaque red and half clear gives alpha
        // 128 but red still 255.
        return static_cast<std::uint32_t>((sum + alpha / 2) / alpha);
      };
      const auto a = static_cast<std::uint32_t>((alpha + area / 2) / area);
      result.pixels[y * to + x] = a << 24 | colour(red) << 16 | colour(green) << 8 | colour(blue);
    }
  }
  return result;
}

std::string ToSvg(const IconPicture& design, int displaySize, const std::string& title) {
  if (!design.IsValid()) return {};
  const int n = design.size;
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(displaySize) + "\" height=\"" +
         std::to_string(displaySize) + "\" viewBox=\"0 0 " + std::to_string(n) + " " + std::to_string(n) +
         "\" shape-rendering=\"crispEdges\">\n";
  svg += "  <title>" + title + "</title>\n";
  for (int y = 0; y < n; ++y) {
    int x = 0;
    while (x < n) {
      const std::uint32_t pixel = design.pixels[static_cast<std::size_t>(y) * n + x];
      // Whole pixels are compared, opacity included, so equal colours of different opacity form
      // separate runs. A row A A B gives widths 2 and 1.
      int end = x + 1;
      while (end < n && design.pixels[static_cast<std::size_t>(y) * n + end] == pixel) ++end;
      const std::uint32_t alpha = Channel(pixel, 24);
      if (alpha != 0) {
        char fill[8];
        // The mask leaves at most six hex digits, so '#', digits and terminator fill the eight
        // bytes exactly.
        std::snprintf(fill, sizeof fill, "#%06x", static_cast<unsigned>(pixel & 0xFFFFFFu));
        svg += "  <rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
               std::to_string(end - x) + "\" height=\"1\" fill=\"" + fill + "\"";
        // SVG takes a missing fill-opacity as 1, so only partly clear runs state it; alpha 128 is
        // written as 0.502.
        if (alpha != 255) {
          char opacity[16];
          std::snprintf(opacity, sizeof opacity, "%.4g", alpha / 255.0);
          svg += std::string(" fill-opacity=\"") + opacity + "\"";
        }
        svg += "/>\n";
      }
      x = end;
    }
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace desktop_icon
