// Hard-edged shapes for painting pixel art by program (effects, scenery):
// a pixel is painted when its centre lies inside the shape, so edges stay
// crisp against the transparent key.
#pragma once

#include <cstdint>
#include <functional>

#include "tools/content/picture.h"

namespace content {

// A small, fixed random sequence, the same on every machine, so generated
// pictures and sounds are the same on every build.
class Dice {
 public:
  explicit Dice(std::uint32_t seed) : state_(seed * 2654435761u + 1013904223u) {}
  std::uint32_t Next();
  double Unit();  // 0 <= value < 1
  double Range(double low, double high) { return low + (high - low) * Unit(); }

 private:
  std::uint32_t state_;
};

void FillWhere(Picture& picture, std::uint32_t colour, const std::function<bool(double x, double y)>& inside);
void FillDisc(Picture& picture, double cx, double cy, double radius, std::uint32_t colour);
void FillEllipse(Picture& picture, double cx, double cy, double rx, double ry, std::uint32_t colour);
void FillRing(Picture& picture, double cx, double cy, double inner, double outer, std::uint32_t colour);
// A thick segment with round ends.
void FillLine(Picture& picture, double x0, double y0, double x1, double y1, double width,
              std::uint32_t colour);
// A convex or concave polygon (even-odd rule); points as x0, y0, x1, y1, ...
void FillPolygon(Picture& picture, const std::vector<double>& points, std::uint32_t colour);

}  // namespace content
