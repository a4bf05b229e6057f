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

  // A rectangle of the back buffer, x1 <= x < x2 and y1 <= y < y2.
  struct Box {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool Empty() const { return x1 >= x2 || y1 >= y2; }
    bool Holds(const Box& other) const {
      return other.Empty() || (other.x1 >= x1 && other.y1 >= y1 && other.x2 <= x2 && other.y2 <= y2);
    }
    void Add(const Box& other);
  };
  // The rectangle drawing may have changed since the last call (the whole
  // back buffer at first and after Reset): outside it, the back buffer holds
  // the pixels it held then.
  Box TakeChanged();
  std::vector<testing::DrawTraceEntry> Trace() const;

 private:
  // What a drawn operation was: the operation, its picture's serial (the
  // picture itself may be gone by the next frame) and the end of its text in
  // the frame's text bytes, and the rectangle of the back buffer it may
  // have painted.
  struct DrawnOp {
    DrawOp op;
    std::uint64_t serial = 0;
    std::uint32_t textEnd = 0;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  };
  void Execute(const DrawOp& op);
  DrawnOp Describe(std::size_t index) const;
  // The rectangle the operations from `first` on may paint.
  Box PaintedFrom(const std::vector<DrawnOp>& ops, std::size_t first) const;
  // Starts a frame's drawing from the kept leading operations when the
  // frame repeats them; gives where the next snapshot goes (0: none).
  std::size_t RestoreLeadingOps();
  void TakeSnapshot(std::size_t at);

  std::vector<std::uint32_t> pixels_;
  Surface surface_;
  std::vector<DrawOp> ops_;
  std::string text_;
  std::size_t drawnCount_ = 0;
  std::vector<DrawOp> presentedOps_;
  std::string presentedText_;
  bool presentedWholeFrame_ = false;
  Box changed_;  // what drawing painted since TakeChanged last ran

  // A frame that begins with the same operations as the last one (a
  // battle's background, portraits and panels under a few changing numbers)
  // is drawn from the back buffer as those operations left it. The snapshot
  // keeps the rectangle that the later operations painted over, as it was
  // after the first snapshotOps_ operations; restoring it brings the whole
  // back buffer back to that moment while it still holds the last frame.
  std::vector<DrawnOp> current_;    // this frame's operations
  std::vector<DrawnOp> lastDrawn_;  // what the back buffer shows, every operation drawn
  std::string lastText_;
  std::vector<DrawnOp> snapshotOps_;
  std::string snapshotText_;
  Box snapshotBox_;
  std::vector<std::uint32_t> snapshot_;
  bool reuseLeadingOps_ = true;

 public:
  // Tests compare frames drawn with and without it.
  void SetReuseLeadingOps(bool reuse) { reuseLeadingOps_ = reuse; }
};

DisplayList& Frame();

}  // namespace kit::detail
