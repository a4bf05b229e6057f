// Emscripten puts its own SDL 1 headers on the include path, and a kit
// compiled against them fails in strange ways or not at all: the page is
// built against SDL2's, from the libraries made by scripts/web-deps.sh.
#include <SDL.h>

static_assert(SDL_MAJOR_VERSION == 2, "the web build must find SDL2's headers before Emscripten's own");

// sdl_library.js: Emscripten's functions that SDL2's JavaScript calls.
extern "C" void velmaria_sdl_helpers();

namespace {

struct SdlHelpers {
  SdlHelpers() { velmaria_sdl_helpers(); }
} sdlHelpers;

}  // namespace
