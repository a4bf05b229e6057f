// The kit's own window icon: a small sword on a shield, drawn in code so the
// program needs no icon file.
#pragma once

#include <SDL.h>

namespace kit::detail {

// A new 32 x 32 surface; the caller frees it.
SDL_Surface* MakeWindowIcon();

}  // namespace kit::detail
