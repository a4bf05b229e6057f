// The draw operations: each records what to draw, with the blend mode and
// brightness in force, into the frame being built.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/graphics/display_list.h"
#include "platform/graphics/font_store.h"
#include "platform/graphics/image_store.h"
#include "platform/kit.h"
#include "platform/kit_state.h"

namespace kit {
namespace detail {
namespace {

// Draw calls in this file paint nothing themselves: each fills a DrawOp and hands it to the
// DisplayList returned by Frame(). Blend mode and brightness live in one DrawState for the
// process, and MakeOp copies them into each operation, so a setter affects only the calls made
// after it. ClearScreen starts the next frame's list but leaves this state as it was;
// ResetDrawState restores the defaults. Text and picture operations hold pointers to bitmaps owned
// by the font and image stores.
struct DrawState {
  int blendMode = 0;
  int blendAlpha = 255;
  int brightnessR = 255, brightnessG = 255, brightnessB = 255;
};

// Coordinates far off screen are held at this distance, so that no sum the
// kit makes with them can overflow.
constexpr double kFarAway = 1 << 28;

// Fractions are cut towards zero. Two held values add up to at most 2^29 in size, well inside an
// int.
int Coordinate(double value) {
  if (!(value > -kFarAway)) return static_cast<int>(-kFarAway);  // also NaN
  if (value > kFarAway) return static_cast<int>(kFarAway);
  return static_cast<int>(value);
}

DrawState& State() {
  static DrawState state;
  return state;
}

DrawOp MakeOp(testing::DrawKind kind) {
  const DrawState& state = State();
  DrawOp op;
  op.kind = kind;
  op.blendMode = state.blendMode;
  // Mode 0 records 255 whatever opacity was set, so SetBlendMode(0, 100) and SetBlendMode(0, 255)
  // give equal operations and the frame comparison sees no difference.
  op.blendAlpha = state.blendMode == 0 ? 255 : state.blendAlpha;
  op.brightnessR = state.brightnessR;
  op.brightnessG = state.brightnessG;
  op.brightnessB = state.brightnessB;
  return op;
}

// Scales each channel by its brightness, rounded to nearest: 200 at brightness 128 gives (25600 +
// 127) / 255 = 100, and brightness 255 leaves a channel unchanged. The top byte of the result is
// zero.
std::uint32_t Brighten(std::uint32_t colour) {
  const DrawState& state = State();
  auto channel = [](std::uint32_t value, int brightness) {
    return (value * static_cast<std::uint32_t>(brightness) + 127) / 255;
  };
  return (channel((colour >> 16) & 255, state.brightnessR) << 16) |
         (channel((colour >> 8) & 255, state.brightnessG) << 8) | channel(colour & 255, state.brightnessB);
}

int DrawTextImpl(int x, int y, std::string_view text, Colour colour, int font, Colour edgeColour) {
  // This returns before the font is looked up, so an unknown font reports success here rather than
  // -1.
  if (Kit().headless && Kit().drawingSkipped) return 0;
  x = Coordinate(x);
  y = Coordinate(y);
  // Brightness is rendered into the text's pixels, and so is part of the text cache's key; the
  // operation below keeps the caller's own colours. The image belongs to that cache.
  const TextImage* image = RenderText(font, text, Brighten(colour), Brighten(edgeColour));
  if (image == nullptr) return -1;
  DrawOp op = MakeOp(testing::DrawKind::Text);
  op.x1 = x;
  op.y1 = y;
  op.x2 = x + image->width;
  op.y2 = y;
  op.handle = font;
  op.colour = colour;
  op.edgeColour = edgeColour;
  op.transparent = true;
  // Empty text, or text that failed to render, has no pixels. It is still recorded, with a null
  // bitmap, so the trace shows the call.
  if (image->bitmap.width > 0) {
    op.bitmap = &image->bitmap;
    op.bitmapX = x + image->offsetX;
    op.bitmapY = y + image->offsetY;
  }
  Frame().Add(op, text);
  return 0;
}

// The first pass works on a copy because vsnprintf uses up its argument list, and a long text
// needs a second pass. 255 bytes still fit the small buffer with their terminator; 256 do not. A
// formatting error gives an empty text.
std::string Format(const char* format, va_list arguments) {
  char small[256];
  va_list copy;
  va_copy(copy, arguments);
  const int length = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (length < 0) return {};
  if (length < static_cast<int>(sizeof small)) return std::string(small, static_cast<std::size_t>(length));
  // The extra byte takes vsnprintf's terminator and is cut off again below.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, arguments);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace

void ResetDrawState() { State() = DrawState(); }

}  // namespace detail

using detail::DrawOp;
using detail::Frame;
using detail::MakeOp;

int ClearScreen() {
  // Advances the text cache's frame count, so texts drawn from here on are stamped with the new
  // frame. Texts used in the frame just ended are too recent to be dropped.
  detail::EvictUnusedText();
  Frame().BeginFrame(detail::Kit().settings.clearColour);
  return 0;
}

int SetBlendMode(int mode, int opacity) {
  // Every nonzero mode is recorded as 1.
  detail::State().blendMode = mode == 0 ? 0 : 1;
  detail::State().blendAlpha = std::clamp(opacity, 0, 255);
  return 0;
}

// The clamp keeps Brighten's result within 8 bits per channel; a larger value would spill into the
// neighbouring one.
int SetDrawBrightness(int r, int g, int b) {
  detail::State().brightnessR = std::clamp(r, 0, 255);
  detail::State().brightnessG = std::clamp(g, 0, 255);
  detail::State().brightnessB = std::clamp(b, 0, 255);
  return 0;
}

// Corners are recorded in the order given, without sorting.
int DrawRect(int x1, int y1, int x2, int y2, Colour colour, int filled) {
  DrawOp op = MakeOp(testing::DrawKind::Rect);
  op.x1 = detail::Coordinate(x1);
  op.y1 = detail::Coordinate(y1);
  op.x2 = detail::Coordinate(x2);
  op.y2 = detail::Coordinate(y2);
  op.colour = colour;
  op.filled = filled != 0;
  Frame().Add(op);
  return 0;
}

int DrawImage(int x, int y, int image, int transparent) {
  const detail::Bitmap* bitmap = detail::FindImage(image);
  if (bitmap == nullptr) return -1;
  DrawOp op = MakeOp(testing::DrawKind::Image);
  op.x1 = detail::Coordinate(x);
  op.y1 = detail::Coordinate(y);
  // The sum is made in double and held again: a picture at x1 = 2^28 also gets x2 = 2^28, an empty
  // width.
  op.x2 = detail::Coordinate(static_cast<double>(op.x1) + bitmap->width);
  op.y2 = detail::Coordinate(static_cast<double>(op.y1) + bitmap->height);
  op.handle = image;
  op.transparent = transparent != 0;
  op.bitmap = bitmap;
  Frame().Add(op);
  return 0;
}

int DrawImageStretched(int x1, int y1, int x2, int y2, int image, int transparent) {
  const detail::Bitmap* bitmap = detail::FindImage(image);
  if (bitmap == nullptr) return -1;
  DrawOp op = MakeOp(testing::DrawKind::ImageStretched);
  op.x1 = detail::Coordinate(x1);
  op.y1 = detail::Coordinate(y1);
  op.x2 = detail::Coordinate(x2);
  op.y2 = detail::Coordinate(y2);
  op.handle = image;
  op.transparent = transparent != 0;
  op.bitmap = bitmap;
  Frame().Add(op);
  return 0;
}

int DrawImageRotated(int centreX, int centreY, double scale, double angle, int image, int transparent,
                     int mirrored) {
  const detail::Bitmap* bitmap = detail::FindImage(image);
  // Written as !(scale > 0.0) so that NaN is refused along with zero and negative scales.
  if (bitmap == nullptr || !(scale > 0.0) || !std::isfinite(scale) || !std::isfinite(angle)) return -1;
  DrawOp op = MakeOp(testing::DrawKind::ImageRotated);
  // The covered rectangle of the unturned picture, centred on the point.
  op.x1 = detail::Coordinate(std::floor(centreX - bitmap->width * scale / 2.0 + 0.5));
  op.y1 = detail::Coordinate(std::floor(centreY - bitmap->height * scale / 2.0 + 0.5));
  // Measured from the rounded left edge, so the width does not vary with the centre. Width 33 at
  // scale 1.5 around x = 100 gives x1 = floor(75.75) = 75 and x2 = 75 + 50 = 125.
  op.x2 = detail::Coordinate(op.x1 + std::floor(bitmap->width * scale + 0.5));
  op.y2 = detail::Coordinate(op.y1 + std::floor(bitmap->height * scale + 0.5));
  op.handle = image;
  op.transparent = transparent != 0;
  op.mirrored = mirrored != 0;
  op.scale = scale;
  op.angle = angle;
  op.bitmap = bitmap;
  Frame().Add(op);
  return 0;
}

// Null text fails with -1, while an empty string is a valid call.
int DrawText(int x, int y, const char* text, Colour colour, Colour edgeColour) {
  if (text == nullptr) return -1;
  return detail::DrawTextImpl(x, y, text, colour, detail::kDefaultFontHandle, edgeColour);
}

int DrawTextWithFont(int x, int y, const char* text, Colour colour, int font, Colour edgeColour, int /*vertical*/) {
  if (text == nullptr) return -1;
  return detail::DrawTextImpl(x, y, text, colour, font, edgeColour);
}

// The text is fully formatted before drawing, so its length is not limited by the small buffer.
// The edge colour is fixed at 0.
int DrawFormattedText(int x, int y, Colour colour, const char* format, ...) {
  if (format == nullptr) return -1;
  va_list arguments;
  va_start(arguments, format);
  const std::string text = detail::Format(format, arguments);
  va_end(arguments);
  return detail::DrawTextImpl(x, y, text, colour, detail::kDefaultFontHandle, 0);
}

int DrawFormattedTextWithFont(int x, int y, Colour colour, int font, const char* format, ...) {
  if (format == nullptr) return -1;
  va_list arguments;
  va_start(arguments, format);
  const std::string text = detail::Format(format, arguments);
  va_end(arguments);
  return detail::DrawTextImpl(x, y, text, colour, font, 0);
}

}  // namespace kit
