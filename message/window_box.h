// CWindowBox: a framed rectangle, the look of every text panel, face box and
// option box the message windows draw. Plain value; a window owns its text
// and face boxes, and the boxes a script's "<w>" lines make.
#pragma once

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

// Boxes can come from a script, so their sums are worked out wide and brought
// back into the int range instead of overflowing.
constexpr int ClampToInt(std::int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int>(value);
}
