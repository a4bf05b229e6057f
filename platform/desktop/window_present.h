// Putting the frame in the window once the kit has drawn it. The desktop
// hands the pixels to SDL; the page puts them on its canvas itself
// (platform/web/window_present_web.cpp), as SDL's own way there converts
// every pixel with a loop in JavaScript.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>

namespace kit::detail {

// Copies the rectangle `from` of the back buffer into the window surface at
// `to` (the same size: scale 1) and shows that rectangle of the window.
void ShowAtScaleOne(SDL_Window* window, SDL_Surface* backBuffer, const SDL_Rect& from, const SDL_Rect& to);

// Whether ShowAtScaleOne finds by itself what changed since the frame it
// showed last, so the kit sends it the rectangle drawing may have changed
// without comparing first and keeps no copy of the shown frame: the page's
// window surface is what its canvas shows, and converting that rectangle into
// it finds the changed rows and columns on the way. The desktop's blits all
// they are given.
bool ShowFindsChanges();

// Shows the whole window surface, as the kit has filled it.
void ShowWindowSurface(SDL_Window* window);

// Whether two rows of `count` pixels are the same, pixel for pixel.
bool SameRow(const std::uint32_t* a, const std::uint32_t* b, std::size_t count);

// Marks, while it lives, the work of putting a frame in the window (finding
// what changed, copying, showing): the page counts that time apart from the
// frame's logic and drawing for its benchmark; the desktop counts nothing.
class PresentTiming {
 public:
  PresentTiming();
  ~PresentTiming();
  PresentTiming(const PresentTiming&) = delete;
  PresentTiming& operator=(const PresentTiming&) = delete;

 private:
  double from_ = 0;
};

}  // namespace kit::detail
