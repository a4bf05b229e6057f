#include "platform/desktop/window_present.h"

namespace kit::detail {

void PutWindowSurface(SDL_Window* window, const SDL_Rect* rects, int count) {
  if (rects == nullptr) {
    SDL_UpdateWindowSurface(window);
  } else {
    SDL_UpdateWindowSurfaceRects(window, rects, count);
  }
}

}  // namespace kit::detail
