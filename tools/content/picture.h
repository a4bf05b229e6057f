// A picture being painted by the content generator: width x height pixels,
// 0xAARRGGBB, row after row. Pure green is the game's transparent colour, so
// a fresh picture is all green and painters leave green wherever the picture
// should show what lies behind it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

constexpr std::uint32_t kTransparent = 0xFF00FF00u;

struct Rgb {
  double r = 0, g = 0, b = 0;  // 0 to 255
};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  Picture() = default;
  Picture(int width, int height, std::uint32_t fill = kTransparent);

  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  // Outside the picture a set does nothing.
  void Set(int x, int y, std::uint32_t colour);
  void FillRect(int x, int y, int w, int h, std::uint32_t colour);
};

std::uint32_t PackRgb(Rgb colour);
Rgb UnpackRgb(std::uint32_t pixel);
Rgb Mix(Rgb a, Rgb b, double t);
// Parses "rrggbb"; false when the text is not six hex digits.
bool ParseHexColour(const std::string& text, std::uint32_t& colour);

// Every pixel becomes a factor x factor block.
Picture ScaleNearest(const Picture& source, int factor);
// Draws source onto target at (x, y), leaving target as it is under the
// source's transparent pixels.
void Paste(Picture& target, const Picture& source, int x, int y);

// The picture without its alpha (the game has none), written as PNG or JPEG
// according to the path's extension. Makes the folders. False on failure.
bool WritePicture(const std::string& path, const Picture& picture);

}  // namespace content
