// Putting the window surface's pixels on the screen, once the kit has drawn
// the frame into it. The desktop hands them to SDL; the page puts them on its
// canvas itself (platform/web/window_present_web.cpp), which SDL's own way
// there does with a loop over every pixel in JavaScript.
#pragma once

#include <SDL.h>

namespace kit::detail {

// Shows the whole window surface (rects == nullptr) or only the given
// rectangles of it.
void PutWindowSurface(SDL_Window* window, const SDL_Rect* rects, int count);

}  // namespace kit::detail
