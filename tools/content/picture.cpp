/*
 * Holds the pixel operations that painters and sprites build on: clipped writes, colour
 * conversion, enlarging, pasting and saving. Transparency is one reserved colour instead of an
 * alpha value, so copying and colour packing treat that colour specially. Writes go through Set,
 * which does the clipping, while reads through At need coordinates inside the picture.
 */
#include "tools/content/picture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/kit_testing.h"

namespace content {

// Negative sizes become 0. The pixel count uses the already clamped members, so width and height
// must stay declared before pixels.
Picture::Picture(int w, int h, std::uint32_t fill)
    : width(std::max(w, 0)), height(std::max(h, 0)), pixels(static_cast<std::size_t>(width) * height, fill) {}

void Picture::Set(int x, int y, std::uint32_t colour) {
  if (Contains(x, y)) pixels[static_cast<std::size_t>(y) * width + x] = colour;
}

void Picture::FillRect(int x, int y, int w, int h, std::uint32_t colour) {
  // Clips the rectangle before looping: x = -3 with w = 10 fills columns 0 to 6, and a negative
  // size fills nothing.
  for (int row = std::max(y, 0); row < std::min(y + h, height); ++row) {
    for (int column = std::max(x, 0); column < std::min(x + w, width); ++column) Set(column, row, colour);
  }
}

std::uint32_t PackRgb(Rgb colour) {
  // Rounds, then clamps, so results of Mix outside 0 to 255 cannot spill into a neighbouring
  // channel.
  auto channel = [](double v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
  std::uint32_t packed = 0xFF000000u | channel(colour.r) << 16 | channel(colour.g) << 8 | channel(colour.b);
  // Painted colours never hit the key by accident.
  if (packed == kTransparent) packed = 0xFF00FE00u;
  return packed;
}

Rgb UnpackRgb(std::uint32_t pixel) {
  return {static_cast<double>(pixel >> 16 & 0xFF), static_cast<double>(pixel >> 8 & 0xFF),
          static_cast<double>(pixel & 0xFF)};
}

// t is not limited: values outside 0 to 1 go past the end colours.
Rgb Mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Leaves colour untouched on failure. Unlike PackRgb, it lets "00ff00" through as the transparent
// colour.
bool ParseHexColour(const std::string& text, std::uint32_t& colour) {
  if (text.size() != 6) return false;
  std::uint32_t value = 0;
  for (const char c : text) {
    int digit = 0;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return false;
    }
    // Each digit moves the earlier ones up by four bits: "1f" gives 1 * 16 + 15 = 31.
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  colour = 0xFF000000u | value;
  return true;
}

Picture ScaleNearest(const Picture& source, int factor) {
  factor = std::max(factor, 1);
  Picture scaled(source.width * factor, source.height * factor);
  for (int y = 0; y < scaled.height; ++y) {
    // Integer division repeats pixels: with factor 3, columns 0 to 2 all read source column 0.
    for (int x = 0; x < scaled.width; ++x) scaled.Set(x, y, source.At(x / factor, y / factor));
  }
  return scaled;
}

void Paste(Picture& target, const Picture& source, int x, int y) {
  for (int row = 0; row < source.height; ++row) {
    for (int column = 0; column < source.width; ++column) {
      const std::uint32_t pixel = source.At(column, row);
      // Set clips, so the source may hang over any edge of the target, even at negative positions.
      if (pixel != kTransparent) target.Set(x + column, y + row, pixel);
    }
  }
}

bool WritePicture(const std::string& path, const Picture& picture) {
  const std::filesystem::path file(path);
  // A failure to make the folders is not reported here; the result comes from the write that
  // follows.
  std::error_code ignored;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
  std::vector<std::uint32_t> opaque(picture.pixels.size());
  std::transform(picture.pixels.begin(), picture.pixels.end(), opaque.begin(),
                 [](std::uint32_t p) { return p | 0xFF000000u; });
  const std::string extension = file.extension().string();
  if (extension == ".jpg" || extension == ".jpeg") {
    // The JPEG writer is given pixels with a zero top byte, the PNG writer gets them with full
    // alpha. Extensions other than these two go to PNG.
    std::vector<std::uint32_t> rgb(opaque.size());
    std::transform(opaque.begin(), opaque.end(), rgb.begin(), [](std::uint32_t p) { return p & 0xFFFFFFu; });
    return kit::testing::WritePictureJpeg(path, picture.width, picture.height, rgb, 92);
  }
  // Pixel art has few colours: a paletted file is a fraction of the size.
  if (kit::testing::WritePicturePng(path, picture.width, picture.height, opaque, true)) return true;
  // Second try in full colour when the paletted write did not succeed.
  return kit::testing::WritePicturePng(path, picture.width, picture.height, opaque, false);
}

}  // namespace content
