// The kit's test seams (see kit_testing.h).
#include <SDL.h>
#include <SDL_image.h>

#include "platform/display_list.h"
#include "platform/kit_state.h"
#include "platform/kit_testing.h"
#include "platform/session.h"

namespace kit {
namespace detail {
void ResetDrawState();
void ResetRandom();
}  // namespace detail

namespace testing {

void UseHeadless(bool headless) { detail::Kit().headless = headless; }
bool IsHeadless() { return detail::Kit().headless; }

void ResetKit() {
  if (detail::Kit().initialised) EndKit();
  detail::Kit() = detail::KitState();
  detail::CurrentSession() = detail::Session();
  detail::Frame().Reset(0, 0);
  detail::ResetDrawState();
  detail::ResetRandom();
}

InputState& HeadlessInput() { return detail::CurrentSession().headlessInput; }

void SetKeyDown(int scanCode, bool down) {
  if (scanCode < 0 || scanCode > 255) return;
  HeadlessInput().keys[static_cast<std::size_t>(scanCode)] = down ? 1 : 0;
}

void SetInputScript(InputScript script) { detail::CurrentSession().inputScript = std::move(script); }
void SetFrameLimit(std::uint64_t frames) { detail::CurrentSession().frameLimit = frames; }
std::uint64_t PresentedFrames() { return detail::CurrentSession().presentedFrames; }
void SetFrameHook(FrameHook hook) { detail::CurrentSession().frameHook = std::move(hook); }
void RequestClose() { detail::CurrentSession().quitRequested = true; }

const std::uint32_t* BackBufferPixels() {
  detail::Frame().Flush();
  return detail::Frame().BackBuffer().pixels;
}

std::uint32_t PixelAt(int x, int y) {
  const std::uint32_t* pixels = BackBufferPixels();
  const detail::Surface& surface = detail::Frame().BackBuffer();
  if (pixels == nullptr || x < 0 || y < 0 || x >= surface.width || y >= surface.height) return 0;
  return pixels[static_cast<std::size_t>(y) * surface.width + x] & 0x00FFFFFFu;
}

bool SaveBackBufferPng(const std::string& path) {
  const std::uint32_t* pixels = BackBufferPixels();
  const detail::Surface& surface = detail::Frame().BackBuffer();
  if (pixels == nullptr || surface.width <= 0) return false;
  SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels), surface.width,
                                                         surface.height, 32, surface.width * 4,
                                                         SDL_PIXELFORMAT_RGB888);
  if (view == nullptr) return false;
  const bool saved = IMG_SavePNG(view, path.c_str()) == 0;
  SDL_FreeSurface(view);
  return saved;
}

std::vector<DrawTraceEntry> FrameTrace() { return detail::Frame().Trace(); }

}  // namespace testing
}  // namespace kit
