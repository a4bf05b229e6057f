// The kit's graphics wing: renderer, display list, picture and font stores, scaling.
//
// The frame being built. Draw calls are recorded as operations and carried
// out on the back buffer when the frame is presented (or its pixels are
// read). The recorded operations are also the draw trace tests read, and a
// frame whose operations equal the last presented frame's is not drawn again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/raster.h"
#include "platform/kit_testing.h"

namespace kit::detail {

struct DrawOp {
  testing::DrawKind kind = testing::DrawKind::Clear;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int handle = 0;
  std::uint32_t colour = 0;
  std::uint32_t edgeColour = 0;
  bool filled = false;
  bool transparent = false;
  bool mirrored = false;
  int blendMode = 0;
  int blendAlpha = 255;
  int brightnessR = 255, brightnessG = 255, brightnessB = 255;
  double scale = 1.0;
  double angle = 0.0;
  std::uint32_t textOffset = 0;  // into the frame's text bytes
  std::uint32_t textLength = 0;
  const Bitmap* bitmap = nullptr;  // the picture or rendered text drawn
  int bitmapX = 0, bitmapY = 0;    // text: where the rendered text goes

  bool operator==(const DrawOp&) const = default;
};

class DisplayList {
 public:
  // Sizes the back buffer (InitKit) and forgets everything recorded.
  void Reset(int width, int height);
  // Starts a new frame with a clear to the colour.
  void BeginFrame(std::uint32_t clearColour);
  void Add(const DrawOp& op, std::string_view text = {});
  // Carries out every operation not yet drawn.
  void Flush();
  // Draws what is pending for presentation. False when the frame equals the
  // one presented last and the back buffer already shows it.
  bool PrepareToPresent();
  Surface& BackBuffer() { return surface_; }
  std::vector<testing::DrawTraceEntry> Trace() const;

 private:
  void Execute(const DrawOp& op);

  std::vector<std::uint32_t> pixels_;
  Surface surface_;
  std::vector<DrawOp> ops_;
  std::string text_;
  std::size_t drawnCount_ = 0;
  std::vector<DrawOp> presentedOps_;
  std::string presentedText_;
  bool presentedWholeFrame_ = false;
};

DisplayList& Frame();

}  // namespace kit::detail
