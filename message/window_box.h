// CWindowBox: a framed rectangle, the look of every text panel, face box and
// option box the message windows draw. Plain value; a window owns its text
// and face boxes, and the boxes a script's "<w>" lines make.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/kit.h"

class CWindowBox {
 public:
  // Fill first (alpha-blended at fillAlpha), then borderWidth one-pixel
  // outline rings, each one pixel further in than the last.
  void Draw() const;

  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  kit::Colour fillColour = 0;
  int fillAlpha = 0;
  kit::Colour borderColour = 0;
  int borderWidth = 0;
};

// Boxes and pictures can come from a script and sit anywhere. Whatever the
// window hands the kit is kept within this many pixels of the origin, far off
// any screen, so that neither its own sums nor the kit's (a position plus a
// size) can overflow.
constexpr std::int64_t kCoordinateLimit = std::int64_t{1} << 28;

constexpr int ClampCoordinate(std::int64_t value) {
  return static_cast<int>(std::clamp(value, -kCoordinateLimit, kCoordinateLimit));
}
