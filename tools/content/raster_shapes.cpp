/*
 * Decides pixel by pixel which centres fall inside a shape and paints those, and produces the
 * repeatable numbers used to scatter shapes. The ring and polygon hand a test to FillWhere, which
 * tries the whole picture; ellipse and line scan only a clipped box around themselves, and a disc
 * is an ellipse with equal radii.
 */
#include "tools/content/raster_shapes.h"

#include <algorithm>
#include <cmath>

namespace content {

// These shifts never leave an all-zero state; the constant added in the constructor keeps seed 0
// away from it.
std::uint32_t Dice::Next() {
  // xorshift32: tiny, and the same everywhere.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}

// Keeps the top 24 bits, so the largest result is 16777215 / 16777216, just under 1.
double Dice::Unit() { return (Next() >> 8) / 16777216.0; }

void FillWhere(Picture& picture, std::uint32_t colour,
               const std::function<bool(double x, double y)>& inside) {
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (inside(x + 0.5, y + 0.5)) picture.Set(x, y, colour);
    }
  }
}

void FillDisc(Picture& picture, double cx, double cy, double radius, std::uint32_t colour) {
  FillEllipse(picture, cx, cy, radius, radius, colour);
}

void FillEllipse(Picture& picture, double cx, double cy, double rx, double ry, std::uint32_t colour) {
  if (rx <= 0 || ry <= 0) return;
  // The casts truncate, so the box gets a spare pixel on each side; the exact test below decides.
  const int x0 = std::max(0, static_cast<int>(cx - rx) - 1),
            x1 = std::min(picture.width, static_cast<int>(cx + rx) + 2);
  const int y0 = std::max(0, static_cast<int>(cy - ry) - 1),
            y1 = std::min(picture.height, static_cast<int>(cy + ry) + 2);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      if (dx * dx + dy * dy <= 1.0) picture.Set(x, y, colour);
    }
  }
}

void FillRing(Picture& picture, double cx, double cy, double inner, double outer, std::uint32_t colour) {
  FillWhere(picture, colour, [&](double x, double y) {
    const double d = std::hypot(x - cx, y - cy);
    return d >= inner && d <= outer;
  });
}

void FillLine(Picture& picture, double x0, double y0, double x1, double y1, double width,
              std::uint32_t colour) {
  const double half = width / 2;
  const int left = std::max(0, static_cast<int>(std::min(x0, x1) - half) - 1);
  const int right = std::min(picture.width, static_cast<int>(std::max(x0, x1) + half) + 2);
  const int top = std::max(0, static_cast<int>(std::min(y0, y1) - half) - 1);
  const int bottom = std::min(picture.height, static_cast<int>(std::max(y0, y1) + half) + 2);
  const double dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const double px = x + 0.5 - x0, py = y + 0.5 - y0;
      // Clamping to the segment's ends makes the caps round; a zero-length segment becomes a dot.
      const double t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
      if (std::hypot(px - t * dx, py - t * dy) <= half) picture.Set(x, y, colour);
    }
  }
}

void FillPolygon(Picture& picture, const std::vector<double>& points, std::uint32_t colour) {
  const std::size_t count = points.size() / 2;
  if (count < 3) return;
  FillWhere(picture, colour, [&](double x, double y) {
    bool inside = false;
    // j trails i and starts at the last corner, which closes the outline.
    for (std::size_t i = 0, j = count - 1; i < count; j = i++) {
      const double xi = points[2 * i], yi = points[2 * i + 1], xj = points[2 * j], yj = points[2 * j + 1];
      // A horizontal edge fails the first test, so the division never meets a zero height.
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
  });
}

}  // namespace content
