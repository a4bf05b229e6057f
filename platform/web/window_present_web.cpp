// The page's way of putting the window surface on its canvas. SDL keeps the
// window surface with its bytes already in the canvas's order (red, green,
// blue, then an unused byte); SDL's own update copies all of it into an
// ImageData and fills in the alpha byte with a loop in JavaScript, every
// frame, whatever changed, and then yields to the page once more. Here the
// alpha byte of the rows to show is set in WebAssembly, an ImageData lies
// over the surface's bytes in the module's memory (no copy), and the canvas
// takes only the rectangles that changed.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>

#include "platform/desktop/window_present.h"

namespace kit::detail {
namespace {

// The ImageData is made again when the surface moves or the module's memory
// grows (which leaves the old view empty).
EM_JS(void, PutOnCanvas, (const void* pixels, int width, int height, int x, int y, int w, int h), {
  var canvas = Module['canvas'];
  var shown = Module['velmariaCanvas'];
  if (!shown || shown.canvas !== canvas) {
    shown = Module['velmariaCanvas'] = {canvas : canvas, context : canvas.getContext('2d'), image : null};
  }
  var image = shown.image;
  if (!image || image.data.buffer !== HEAPU8.buffer || shown.pixels !== pixels || image.width !== width ||
      image.height !== height) {
    image = shown.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
    shown.pixels = pixels;
  }
  shown.context.putImageData(image, 0, 0, x, y, w, h);
});

void PutRect(SDL_Surface* surface, SDL_Rect rect) {
  const int left = std::max(rect.x, 0);
  const int top = std::max(rect.y, 0);
  const int right = std::min(rect.x + rect.w, surface->w);
  const int bottom = std::min(rect.y + rect.h, surface->h);
  if (left >= right || top >= bottom) return;
  for (int y = top; y < bottom; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                 static_cast<std::ptrdiff_t>(y) * surface->pitch);
    for (int x = left; x < right; ++x) row[x] |= 0xFF000000u;  // opaque
  }
  PutOnCanvas(surface->pixels, surface->w, surface->h, left, top, right - left, bottom - top);
}

}  // namespace

void PutWindowSurface(SDL_Window* window, const SDL_Rect* rects, int count) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return;
  // The canvas's own byte order, rows without gaps: anything else goes
  // SDL's way.
  if (surface->format->format != SDL_PIXELFORMAT_XBGR8888 || surface->pitch != surface->w * 4) {
    if (rects == nullptr) {
      SDL_UpdateWindowSurface(window);
    } else {
      SDL_UpdateWindowSurfaceRects(window, rects, count);
    }
    return;
  }
  if (rects == nullptr) {
    PutRect(surface, SDL_Rect{0, 0, surface->w, surface->h});
    return;
  }
  for (int i = 0; i < count; ++i) PutRect(surface, rects[i]);
}

}  // namespace kit::detail
