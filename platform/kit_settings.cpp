// Settings the game makes before the window exists, and those it makes
// after it.
#include <cmath>
#include <cstdio>

#include "platform/kit.h"
#include "platform/kit_state.h"

namespace kit {
namespace detail {

KitState& Kit() {
  static KitState state;
  return state;
}

void LogLine(const std::string& line) {
  if (Kit().settings.logOutput) std::fprintf(stderr, "kit: %s\n", line.c_str());
}

}  // namespace detail

using detail::Kit;

int SetWindowedMode(int windowed) {
  Kit().settings.windowed = windowed != 0;
  return 0;
}

int SetWindowCaption(const char* caption) {
  Kit().settings.caption = caption != nullptr ? caption : "";
  return 0;
}

int SetLogOutput(int enabled) {
  Kit().settings.logOutput = enabled != 0;
  return 0;
}

int SetAllowSecondInstance(int allowed) {
  Kit().settings.allowSecondInstance = allowed != 0;
  return 0;
}

int SetRunWhileInactive(int run) {
  Kit().settings.runWhileInactive = run != 0;
  return 0;
}

int SetScreenMode(int width, int height, int /*bitDepth*/, int refreshRate) {
  if (Kit().initialised || width <= 0 || height <= 0 || width > 8192 || height > 8192) return -1;
  Kit().settings.screenWidth = width;
  Kit().settings.screenHeight = height;
  Kit().settings.refreshRate = refreshRate > 0 ? refreshRate : 60;
  return 0;
}

int SetWindowScale(double scaleX, double scaleY) {
  if (!(scaleX > 0.0) || !std::isfinite(scaleX)) return -1;
  // A negative second factor means: the same as the first.
  if (!(scaleY > 0.0) || !std::isfinite(scaleY)) scaleY = scaleX;
  Kit().settings.windowScaleX = scaleX;
  Kit().settings.windowScaleY = scaleY;
  return 0;
}

int SetWindowIcon(int resourceId) {
  Kit().settings.windowIcon = resourceId;
  return 0;
}

int SetAsyncLoading(int on) {
  // Every load completes before it returns; the flag is kept for callers that
  // ask for it around their loads.
  Kit().settings.asyncLoading = on != 0;
  return 0;
}

int SetDrawTargetBackBuffer(int /*target*/) {
  // The back buffer is the only draw target the game uses.
  return 0;
}

int SetClearColour(int r, int g, int b) {
  Kit().settings.clearColour = MakeColour(r, g, b);
  return 0;
}

int SetTransparentColour(int r, int g, int b) {
  Kit().settings.transparentColour = MakeColour(r, g, b);
  return 0;
}

Colour MakeColour(int r, int g, int b) {
  auto channel = [](int value) { return static_cast<Colour>(value < 0 ? 0 : value > 255 ? 255 : value); };
  return (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

}  // namespace kit
