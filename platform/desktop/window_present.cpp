/*
 * Puts frames in the window through SDL's window surface, copying and showing whatever rectangle
 * it is given without looking for changes.
 */
#include "platform/desktop/window_present.h"

#include <cstring>

namespace kit::detail {

void ShowAtScaleOne(SDL_Window* window, SDL_Surface* backBuffer, const SDL_Rect& from, const SDL_Rect& to) {
  SDL_Surface* windowSurface = SDL_GetWindowSurface(window);
  if (windowSurface == nullptr) return;
  SDL_Rect source = from;
  SDL_Rect target = to;
  // The blit clips target in place to the area really copied, so the update below shows just that
  // part.
  SDL_BlitSurface(backBuffer, &source, windowSurface, &target);
  SDL_UpdateWindowSurfaceRects(window, &target, 1);
}

bool ShowFindsChanges() { return false; }

void ShowWindowSurface(SDL_Window* window) { SDL_UpdateWindowSurface(window); }

bool SameRow(const std::uint32_t* a, const std::uint32_t* b, std::size_t count) {
  return std::memcmp(a, b, count * sizeof(std::uint32_t)) == 0;
}

PresentTiming::PresentTiming() = default;
PresentTiming::~PresentTiming() = default;

}  // namespace kit::detail
