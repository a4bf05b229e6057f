// The final copy of a frame: the back buffer into the window's surface at
// the place FitBackBuffer gives, nearest-neighbour, with black around it.
#pragma once

#include <SDL.h>

#include "platform/graphics/screen_scaling.h"

namespace kit::detail {

// Copies source into target and returns where it went. The parts of target
// outside the picture are filled black.
ScaledView CopyScaled(SDL_Surface* source, SDL_Surface* target);

}  // namespace kit::detail
