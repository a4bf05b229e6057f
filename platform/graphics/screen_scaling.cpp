/*
 * Places the picture in the window and maps window positions back to buffer pixels, keeping
 * nothing between calls. FitBackBuffer makes the ScaledView that WindowToBackBuffer takes, so both
 * need the same buffer size or a position maps to the wrong pixel.
 */
#include "platform/graphics/screen_scaling.h"

#include <algorithm>
#include <cstdint>

namespace kit::detail {
namespace {

// One axis of a window position mapped into the picture and clamped to it.
int MapAxis(int position, int viewStart, int viewLength, int bufferLength) {
  if (bufferLength <= 0) return 0;
  if (viewLength <= 0 || position <= viewStart) return 0;
  // With viewStart 80, viewLength 1280 and bufferLength 640, position 83 gives 3 * 640 / 1280 = 1;
  // a position past the picture's end is held at 639.
  const std::int64_t mapped = static_cast<std::int64_t>(position - viewStart) * bufferLength / viewLength;
  return static_cast<int>(std::min<std::int64_t>(mapped, bufferLength - 1));
}

}  // namespace

ScaledView FitBackBuffer(int windowWidth, int windowHeight, int bufferWidth, int bufferHeight) {
  ScaledView view;
  if (windowWidth <= 0 || windowHeight <= 0 || bufferWidth <= 0 || bufferHeight <= 0) return view;
  // A 1440x1000 window and a 640x480 buffer give min(2, 2) = 2: a 1280x960 picture at (80, 20).
  const int scale = std::min(windowWidth / bufferWidth, windowHeight / bufferHeight);
  if (scale >= 1) {
    view.scale = scale;
    view.width = bufferWidth * scale;
    view.height = bufferHeight * scale;
  } else if (static_cast<std::int64_t>(windowWidth) * bufferHeight <=
             static_cast<std::int64_t>(windowHeight) * bufferWidth) {
    // Too small even for scale 1: the narrower side decides, the other
    // follows the picture's aspect.
    view.width = windowWidth;
    view.height = static_cast<int>(static_cast<std::int64_t>(windowWidth) * bufferHeight / bufferWidth);
  } else {
    view.height = windowHeight;
    view.width = static_cast<int>(static_cast<std::int64_t>(windowHeight) * bufferWidth / bufferHeight);
  }
  // An odd pixel left over goes to the right or bottom margin.
  view.x = (windowWidth - view.width) / 2;
  view.y = (windowHeight - view.height) / 2;
  return view;
}

BufferPoint WindowToBackBuffer(const ScaledView& view, int windowX, int windowY, int bufferWidth,
                               int bufferHeight) {
  return {MapAxis(windowX, view.x, view.width, bufferWidth),
          MapAxis(windowY, view.y, view.height, bufferHeight)};
}

}  // namespace kit::detail
