#include "message/window_box.h"

void CWindowBox::Draw() const {
  const std::int64_t right = std::int64_t{x} + width;
  const std::int64_t bottom = std::int64_t{y} + height;
  kit::SetBlendMode(1, fillAlpha);
  kit::DrawRect(x, y, ClampToInt(right), ClampToInt(bottom), fillColour, 1);
  kit::SetBlendMode(0, 0);
  for (int ring = 0; ring < borderWidth; ++ring) {
    kit::DrawRect(ClampToInt(std::int64_t{x} + ring), ClampToInt(std::int64_t{y} + ring),
                  ClampToInt(right - ring), ClampToInt(bottom - ring), borderColour, 0);
  }
}
