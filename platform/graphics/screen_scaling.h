// Where the back buffer sits in a window of any size: at the largest
// whole-number scale that fits, centred on black, or shrunk keeping its
// aspect when even scale 1 does not fit; and the way back from a window
// position to a back-buffer pixel. Pure arithmetic, no window needed.
#pragma once

namespace kit::detail {

// The picture's rectangle in window pixels. scale is the whole-number factor,
// or 0 when the picture is shrunk below its own size (or nothing fits).
struct ScaledView {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int scale = 0;
};

ScaledView FitBackBuffer(int windowWidth, int windowHeight, int bufferWidth, int bufferHeight);

struct BufferPoint {
  int x = 0;
  int y = 0;
};

// The back-buffer pixel under a window position; positions outside the
// picture are clamped to its nearest edge pixel.
BufferPoint WindowToBackBuffer(const ScaledView& view, int windowX, int windowY, int bufferWidth,
                               int bufferHeight);

}  // namespace kit::detail
