// The desktop's icons, drawn from the window icon's design: the same picture
// at the pixel sizes desktops ask for, and as a scalable picture. Pure
// functions, so the tests check them without files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace desktop_icon {

// A square picture: size x size pixels, 0xAARRGGBB, row after row.
struct IconPicture {
  int size = 0;
  std::vector<std::uint32_t> pixels;

  bool IsValid() const {
    return size > 0 && pixels.size() == static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
  }
};

// The design redrawn at size x size pixels. Every new pixel is the average of
// the part of the design it covers, weighted by opacity (so the clear border
// does not darken the edge): a multiple of the design's size gives clean
// blocks, and 48 from 32 blends only where a design pixel is split. Empty for
// an invalid design or a size outside 1 to kMaxIconSize.
constexpr int kMaxIconSize = 1024;
IconPicture Resample(const IconPicture& design, int size);

// The design as SVG: one square unit per design pixel, each row's runs of one
// colour as one rectangle, crisp edges, shown at displaySize pixels by
// default. Clear pixels draw nothing.
std::string ToSvg(const IconPicture& design, int displaySize, const std::string& title);

}  // namespace desktop_icon
