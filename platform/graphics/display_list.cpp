#include "platform/graphics/display_list.h"

#include "platform/kit_state.h"

namespace kit::detail {

namespace {

// True when the operation paints every pixel of the surface opaquely, so a
// clear right before it is wasted work.
bool CoversSurface(const DrawOp& op, const Surface& surface) {
  const bool opaque = op.blendMode == 0 || op.blendAlpha >= 255;
  const bool untinted = op.brightnessR == 255 && op.brightnessG == 255 && op.brightnessB == 255;
  if (!opaque || op.x1 > 0 || op.y1 > 0 || op.x2 < surface.width || op.y2 < surface.height) return false;
  switch (op.kind) {
    case testing::DrawKind::Rect:
      return op.filled;
    case testing::DrawKind::Image:
    case testing::DrawKind::ImageStretched:
      return untinted && op.bitmap != nullptr &&
             (!op.transparent || op.bitmap->alphaKind == Bitmap::AlphaKind::Opaque);
    default:
      return false;
  }
}

// The rectangle a picture drawn by the operation covers, when it is drawn
// unmirrored at full alpha and untinted from its own bitmap, so a clear
// before it need clear only what the picture leaves showing.
bool PictureOver(const DrawOp& op, int& x1, int& y1, int& x2, int& y2) {
  const bool opaque = op.blendMode == 0 || op.blendAlpha >= 255;
  const bool untinted = op.brightnessR == 255 && op.brightnessG == 255 && op.brightnessB == 255;
  if (!opaque || !untinted || op.bitmap == nullptr || op.mirrored) return false;
  switch (op.kind) {
    case testing::DrawKind::Image:
      // At natural size (coordinates far off are cut short: those clear all).
      if (op.x2 - op.x1 != op.bitmap->width || op.y2 - op.y1 != op.bitmap->height) return false;
      break;
    case testing::DrawKind::ImageStretched:
      break;
    case testing::DrawKind::ImageRotated:
      if (op.angle != 0.0) return false;
      break;
    default:
      return false;
  }
  x1 = op.x1;
  y1 = op.y1;
  x2 = op.x2;
  y2 = op.y2;
  return true;
}

}  // namespace

DisplayList& Frame() {
  static DisplayList list;
  return list;
}

void DisplayList::Reset(int width, int height) {
  pixels_.assign(static_cast<std::size_t>(width) * height, 0);
  surface_ = {pixels_.data(), width, height};
  ops_.clear();
  text_.clear();
  drawnCount_ = 0;
  presentedOps_.clear();
  presentedText_.clear();
  presentedWholeFrame_ = false;
  ForgetScaledRenditions();
}

void DisplayList::BeginFrame(std::uint32_t clearColour) {
  if (pixels_.empty()) Reset(Kit().settings.screenWidth, Kit().settings.screenHeight);
  ops_.clear();
  text_.clear();
  drawnCount_ = 0;
  DrawOp clear;
  clear.kind = testing::DrawKind::Clear;
  clear.colour = clearColour;
  ops_.push_back(clear);
}

void DisplayList::Add(const DrawOp& op, std::string_view text) {
  if (Kit().headless && Kit().drawingSkipped) return;
  if (pixels_.empty()) BeginFrame(Kit().settings.clearColour);
  DrawOp stored = op;
  stored.textOffset = static_cast<std::uint32_t>(text_.size());
  stored.textLength = static_cast<std::uint32_t>(text.size());
  text_.append(text);
  ops_.push_back(stored);
}

void DisplayList::Flush() {
  if (pixels_.empty()) Reset(Kit().settings.screenWidth, Kit().settings.screenHeight);
  // Drawing part of a frame means the buffer no longer shows the frame
  // presented last.
  if (drawnCount_ < ops_.size()) presentedWholeFrame_ = false;
  for (; drawnCount_ < ops_.size(); ++drawnCount_) {
    const DrawOp& op = ops_[drawnCount_];
    if (op.kind == testing::DrawKind::Clear && drawnCount_ + 1 < ops_.size()) {
      const DrawOp& next = ops_[drawnCount_ + 1];
      if (CoversSurface(next, surface_)) continue;
      int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      if (PictureOver(next, x1, y1, x2, y2)) {
        FillSurfaceAround(surface_, op.colour, *next.bitmap, x1, y1, x2, y2, next.transparent);
        continue;
      }
    }
    Execute(op);
  }
}

bool DisplayList::PrepareToPresent() {
  const bool wholeFrame = !ops_.empty() && ops_.front().kind == testing::DrawKind::Clear;
  if (wholeFrame && presentedWholeFrame_ && drawnCount_ == 0 && ops_ == presentedOps_ && text_ == presentedText_) {
    ScaledRenditionsFrameDone();
    return false;
  }
  Flush();
  ScaledRenditionsFrameDone();
  presentedOps_ = ops_;
  presentedText_ = text_;
  presentedWholeFrame_ = wholeFrame;
  return true;
}

void DisplayList::Execute(const DrawOp& op) {
  DrawStyle style;
  style.alpha = op.blendMode == 0 ? 255 : op.blendAlpha;
  style.brightnessR = op.brightnessR;
  style.brightnessG = op.brightnessG;
  style.brightnessB = op.brightnessB;
  switch (op.kind) {
    case testing::DrawKind::Clear:
      FillSurface(surface_, op.colour);
      break;
    case testing::DrawKind::Rect:
      if (op.filled) {
        FillRect(surface_, op.x1, op.y1, op.x2, op.y2, op.colour, style);
      } else {
        OutlineRect(surface_, op.x1, op.y1, op.x2, op.y2, op.colour, style);
      }
      break;
    case testing::DrawKind::Image:
      if (op.bitmap != nullptr) BlitBitmap(surface_, *op.bitmap, op.x1, op.y1, op.transparent, style);
      break;
    case testing::DrawKind::ImageStretched:
      if (op.bitmap != nullptr) {
        BlitBitmapScaled(surface_, *op.bitmap, op.x1, op.y1, op.x2, op.y2, false, op.transparent, style);
      }
      break;
    case testing::DrawKind::ImageRotated:
      if (op.bitmap != nullptr) {
        if (op.angle == 0.0) {
          BlitBitmapScaled(surface_, *op.bitmap, op.x1, op.y1, op.x2, op.y2, op.mirrored, op.transparent, style);
        } else {
          BlitBitmapRotated(surface_, *op.bitmap, (op.x1 + op.x2) / 2.0, (op.y1 + op.y2) / 2.0, op.scale, op.angle,
                            op.mirrored, op.transparent, style);
        }
      }
      break;
    case testing::DrawKind::Text:
      // Brightness is already in the rendered text's colours.
      if (op.bitmap != nullptr) {
        DrawStyle textStyle;
        textStyle.alpha = style.alpha;
        BlitBitmap(surface_, *op.bitmap, op.bitmapX, op.bitmapY, true, textStyle);
      }
      break;
  }
}

std::vector<testing::DrawTraceEntry> DisplayList::Trace() const {
  std::vector<testing::DrawTraceEntry> trace;
  trace.reserve(ops_.size());
  for (const DrawOp& op : ops_) {
    testing::DrawTraceEntry entry;
    entry.kind = op.kind;
    entry.x1 = op.x1;
    entry.y1 = op.y1;
    entry.x2 = op.x2;
    entry.y2 = op.y2;
    entry.handle = op.handle;
    entry.text = text_.substr(op.textOffset, op.textLength);
    entry.colour = op.colour;
    entry.edgeColour = op.edgeColour;
    entry.filled = op.filled;
    entry.transparent = op.transparent;
    entry.blendMode = op.blendMode;
    entry.blendAlpha = op.blendAlpha;
    entry.brightnessR = op.brightnessR;
    entry.brightnessG = op.brightnessG;
    entry.brightnessB = op.brightnessB;
    entry.scale = op.scale;
    entry.angle = op.angle;
    entry.mirrored = op.mirrored;
    trace.push_back(std::move(entry));
  }
  return trace;
}

}  // namespace kit::detail
