#include "platform/graphics/scaled_copy.h"

namespace kit::detail {

ScaledView CopyScaled(SDL_Surface* source, SDL_Surface* target) {
  if (source == nullptr || target == nullptr) return {};
  const ScaledView view = FitBackBuffer(target->w, target->h, source->w, source->h);
  // The black margins, as up to four bands around the picture.
  const SDL_Rect bands[] = {
      {0, 0, target->w, view.y},
      {0, view.y + view.height, target->w, target->h - view.y - view.height},
      {0, view.y, view.x, view.height},
      {view.x + view.width, view.y, target->w - view.x - view.width, view.height},
  };
  const Uint32 black = SDL_MapRGB(target->format, 0, 0, 0);
  for (const SDL_Rect& band : bands) {
    if (band.w > 0 && band.h > 0) SDL_FillRect(target, &band, black);
  }
  if (view.width <= 0 || view.height <= 0) return view;
  SDL_Rect place{view.x, view.y, view.width, view.height};
  if (view.scale == 1) {
    SDL_BlitSurface(source, nullptr, target, &place);
  } else {
    // SDL's scaled blit of software surfaces samples the nearest pixel.
    SDL_BlitScaled(source, nullptr, target, &place);
  }
  return view;
}

}  // namespace kit::detail
