#include "platform/graphics/display_list.h"

#include <algorithm>
#include <cstring>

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

// The most pixels a snapshot of the leading operations keeps: a quarter of
// a screen, the few changing things of a frame (numbers, a cursor, a line
// of text), not a frame that changes all over.
constexpr std::size_t kSnapshotScreenShare = 4;

}  // namespace

void DisplayList::Box::Add(const Box& other) {
  if (other.Empty()) return;
  if (Empty()) {
    *this = other;
    return;
  }
  x1 = std::min(x1, other.x1);
  y1 = std::min(y1, other.y1);
  x2 = std::max(x2, other.x2);
  y2 = std::max(y2, other.y2);
}

DisplayList::DrawnOp DisplayList::Describe(std::size_t index) const {
  const DrawOp& op = ops_[index];
  DrawnOp drawn;
  drawn.op = op;
  drawn.serial = op.bitmap != nullptr ? op.bitmap->serial : 0;
  long long x1 = 0, y1 = 0, x2 = surface_.width, y2 = surface_.height;  // the whole screen unless known
  switch (op.kind) {
    case testing::DrawKind::Clear:
      break;
    case testing::DrawKind::ImageRotated:
      if (op.angle != 0.0) break;  // turned, it may reach anywhere
      [[fallthrough]];
    case testing::DrawKind::Rect:
    case testing::DrawKind::ImageStretched:
      x1 = std::min(op.x1, op.x2);
      y1 = std::min(op.y1, op.y2);
      x2 = std::max(op.x1, op.x2);
      y2 = std::max(op.y1, op.y2);
      break;
    case testing::DrawKind::Image:
      if (op.bitmap != nullptr) {
        x1 = op.x1;
        y1 = op.y1;
        x2 = x1 + op.bitmap->width;
        y2 = y1 + op.bitmap->height;
      }
      break;
    case testing::DrawKind::Text:
      x1 = op.bitmapX;
      y1 = op.bitmapY;
      x2 = x1 + (op.bitmap != nullptr ? op.bitmap->width : 0);
      y2 = y1 + (op.bitmap != nullptr ? op.bitmap->height : 0);
      break;
  }
  auto clamp = [](long long v, int high) { return static_cast<int>(std::clamp<long long>(v, 0, high)); };
  drawn.x1 = clamp(x1, surface_.width);
  drawn.y1 = clamp(y1, surface_.height);
  drawn.x2 = clamp(x2, surface_.width);
  drawn.y2 = clamp(y2, surface_.height);
  return drawn;
}

DisplayList::Box DisplayList::PaintedFrom(const std::vector<DrawnOp>& ops, std::size_t first) const {
  Box box;
  for (std::size_t i = first; i < ops.size(); ++i) box.Add({ops[i].x1, ops[i].y1, ops[i].x2, ops[i].y2});
  return box;
}

namespace {

// Two operations that paint the same pixels on the same back buffer: equal
// in every setting, the same picture by its serial, the same text.
template <typename Drawn>
bool Same(const Drawn& a, const std::string& textA, const Drawn& b, const std::string& textB) {
  return a.serial == b.serial && a.op == b.op &&
         textA.compare(a.op.textOffset, a.op.textLength, textB, b.op.textOffset, b.op.textLength) == 0;
}

}  // namespace

std::size_t DisplayList::RestoreLeadingOps() {
  current_.clear();
  if (!reuseLeadingOps_ || ops_.empty() || ops_.front().kind != testing::DrawKind::Clear) return 0;
  for (std::size_t i = 0; i < ops_.size(); ++i) current_.push_back(Describe(i));
  // The snapshot brings the back buffer back to its moment when this frame
  // and the last one both began with its operations and the last one
  // painted nothing after them outside its rectangle.
  const std::size_t kept = snapshotOps_.size();
  std::size_t restored = 0;
  if (kept > 0 && kept <= current_.size() && kept <= lastDrawn_.size() &&
      snapshotBox_.Holds(PaintedFrom(lastDrawn_, kept))) {
    bool same = true;
    for (std::size_t i = 0; i < kept && same; ++i) {
      same = Same(current_[i], text_, snapshotOps_[i], snapshotText_) &&
             Same(lastDrawn_[i], lastText_, snapshotOps_[i], snapshotText_);
    }
    if (same) {
      const int width = snapshotBox_.x2 - snapshotBox_.x1;
      for (int y = snapshotBox_.y1; y < snapshotBox_.y2; ++y) {
        std::memcpy(surface_.pixels + static_cast<std::size_t>(y) * surface_.width + snapshotBox_.x1,
                    snapshot_.data() + static_cast<std::size_t>(y - snapshotBox_.y1) * width,
                    static_cast<std::size_t>(width) * 4);
      }
      changed_.Add(snapshotBox_);
      drawnCount_ = kept;
      restored = kept;
    }
  }
  // Where this frame parts from the last one is where the next frame will
  // likely part from it: the snapshot goes there, after the operations the
  // two share. Not right after a clear, which the picture after it may have
  // left partly undone.
  std::size_t parting = 0;
  while (parting < current_.size() && parting < lastDrawn_.size() &&
         Same(current_[parting], text_, lastDrawn_[parting], lastText_)) {
    ++parting;
  }
  if (parting < 2 || parting < restored || current_[parting - 1].op.kind == testing::DrawKind::Clear) return 0;
  const Box box = PaintedFrom(current_, parting);
  if (restored == parting && snapshotBox_.Holds(box)) return 0;  // the snapshot is still right
  const std::size_t area = box.Empty() ? 0
                                       : static_cast<std::size_t>(box.x2 - box.x1) *
                                             static_cast<std::size_t>(box.y2 - box.y1);
  const std::size_t screen = static_cast<std::size_t>(surface_.width) * static_cast<std::size_t>(surface_.height);
  if (area > screen / kSnapshotScreenShare) return 0;
  return parting;
}

void DisplayList::TakeSnapshot(std::size_t at) {
  snapshotBox_ = PaintedFrom(current_, at);
  if (snapshotBox_.Empty()) snapshotBox_ = {};
  const int width = snapshotBox_.x2 - snapshotBox_.x1;
  snapshot_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(snapshotBox_.y2 - snapshotBox_.y1));
  for (int y = snapshotBox_.y1; y < snapshotBox_.y2; ++y) {
    std::memcpy(snapshot_.data() + static_cast<std::size_t>(y - snapshotBox_.y1) * width,
                surface_.pixels + static_cast<std::size_t>(y) * surface_.width + snapshotBox_.x1,
                static_cast<std::size_t>(width) * 4);
  }
  snapshotOps_.assign(current_.begin(), current_.begin() + static_cast<std::ptrdiff_t>(at));
  snapshotText_ = text_;
}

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
  current_.clear();
  lastDrawn_.clear();
  lastText_.clear();
  snapshotOps_.clear();
  snapshotText_.clear();
  snapshotBox_ = {};
  snapshot_ = {};
  changed_ = {0, 0, width, height};
  ForgetScaledRenditions();
}

DisplayList::Box DisplayList::TakeChanged() {
  const Box changed = changed_;
  changed_ = {};
  return changed;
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
  if (drawnCount_ == ops_.size()) return;
  const std::size_t snapshotAt = drawnCount_ == 0 ? RestoreLeadingOps() : 0;
  const std::size_t paintedFrom = drawnCount_;  // the operations drawn from here on
  for (; drawnCount_ < ops_.size(); ++drawnCount_) {
    if (snapshotAt != 0 && drawnCount_ == snapshotAt) TakeSnapshot(snapshotAt);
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
  // The back buffer now shows every operation of the frame so far; those the
  // start of the frame described are not described again.
  for (std::size_t i = current_.size(); i < ops_.size(); ++i) current_.push_back(Describe(i));
  changed_.Add(PaintedFrom(current_, paintedFrom));
  lastDrawn_.assign(current_.begin(), current_.end());
  lastText_ = text_;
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
