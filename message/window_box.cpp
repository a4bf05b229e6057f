/*
 * Draws a box as a blended fill with outline rings over it, summing the edges in 64 bits so that
 * large script values cannot overflow before they are clamped.
 */
#include "message/window_box.h"

void CWindowBox::Draw() const {
  const std::int64_t right = std::int64_t{x} + width;
  const std::int64_t bottom = std::int64_t{y} + height;
  kit::SetBlendMode(1, fillAlpha);
  kit::DrawRect(ClampCoordinate(x), ClampCoordinate(y), ClampCoordinate(right), ClampCoordinate(bottom),
                fillColour, 1);
  kit::SetBlendMode(0, 0);
  for (int ring = 0; ring < borderWidth; ++ring) {
    kit::DrawRect(ClampCoordinate(std::int64_t{x} + ring), ClampCoordinate(std::int64_t{y} + ring),
                  ClampCoordinate(right - ring), ClampCoordinate(bottom - ring), borderColour, 0);
  }
}
