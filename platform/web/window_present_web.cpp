// The page's way of putting the frame on its canvas. SDL's window surface
// here holds its bytes in the canvas's order (red, green, blue, then an
// unused byte), and SDL's own update copies all of it into an ImageData and
// fills in the alpha byte with a loop in JavaScript, every frame whatever
// changed, then yields to the page once more. Here the back buffer's rows go
// into the window surface in WebAssembly with their alpha byte set, an
// ImageData lies over the surface's bytes in the module's memory (no copy),
// and the canvas takes only the rectangle that changed.
#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

#include "platform/desktop/window_present.h"
#include "platform/web/page.h"

namespace kit::detail {
namespace {

double presentMilliseconds = 0;  // since TakePresentMilliseconds last ran

// The ImageData is made again when the surface moves or the module's memory
// grows (which leaves the old view empty). A canvas that is new, or was
// resized (which clears it), takes the whole surface: the surface holds what
// the canvas is to show, and only the rows that differ from it are put.
EM_JS(void, PutOnCanvas, (const void* pixels, int width, int height, int x, int y, int w, int h), {
  var canvas = Module['canvas'];
  var shown = Module['velmariaCanvas'];
  if (!shown || shown.canvas !== canvas) {
    // Opaque: the canvas need not keep an alpha channel the game never uses.
    shown = Module['velmariaCanvas'] = {canvas : canvas, context : canvas.getContext('2d', {alpha : false, desynchronized : true}), image : null};
  }
  var image = shown.image;
  if (!image || image.data.buffer !== HEAPU8.buffer || shown.pixels !== pixels || image.width !== width ||
      image.height !== height) {
    image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
    shown.image = image;
    shown.pixels = pixels;
  }
  if (shown.width !== canvas.width || shown.height !== canvas.height) {
    shown.width = canvas.width;
    shown.height = canvas.height;
    x = 0;
    y = 0;
    w = width;
    h = height;
  }
  shown.context.putImageData(image, 0, 0, x, y, w, h);
});

// Where the back buffer lies, for the browser test's check that the canvas
// shows it pixel for pixel (0x00RRGGBB, rows `pitch` bytes apart).
EM_JS(void, NoteBackBuffer, (const void* pixels, int width, int height, int pitch), {
  Module['velmariaBackBuffer'] = {pixels : pixels, width : width, height : height, pitch : pitch};
});

// The window surface the canvas can take as it is: red, green, blue, alpha
// bytes, rows without gaps.
bool CanvasOrder(const SDL_Surface* surface) {
  return surface->format->format == SDL_PIXELFORMAT_XBGR8888 && surface->pitch == surface->w * 4;
}

std::uint32_t* Row(SDL_Surface* surface, int y) {
  return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                          static_cast<std::ptrdiff_t>(y) * surface->pitch);
}

// 0x..RRGGBB in, 0xFFBBGGRR out: the bytes red, green, blue, opaque. Returns
// the columns first <= x < last where out held something else before
// (first == last when it held the same row).
struct Columns {
  int first = 0;
  int last = 0;
};

Columns ToCanvasOrder(std::uint32_t* out, const std::uint32_t* in, int count) {
  int first = -1;
  int last = 0;
  int x = 0;
#if defined(__wasm_simd128__)
  // Sixteen pixels a step: a byte shuffle and the alpha bytes set for each
  // four, one test whether any of them differs, and all sixteen stored when
  // one does (the others hold the same already).
  const v128_t opaque = wasm_i32x4_splat(static_cast<int>(0xFF000000u));
  auto convert = [&](const std::uint32_t* from) {
    const v128_t p = wasm_v128_load(from);
    return wasm_v128_or(wasm_i8x16_shuffle(p, p, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15), opaque);
  };
  for (; x + 16 <= count; x += 16) {
    const v128_t a = convert(in + x);
    const v128_t b = convert(in + x + 4);
    const v128_t c = convert(in + x + 8);
    const v128_t d = convert(in + x + 12);
    const v128_t differ = wasm_v128_or(
        wasm_v128_or(wasm_v128_xor(a, wasm_v128_load(out + x)), wasm_v128_xor(b, wasm_v128_load(out + x + 4))),
        wasm_v128_or(wasm_v128_xor(c, wasm_v128_load(out + x + 8)), wasm_v128_xor(d, wasm_v128_load(out + x + 12))));
    if (wasm_v128_any_true(differ)) {
      if (first < 0) first = x;
      last = x + 16;
      wasm_v128_store(out + x, a);
      wasm_v128_store(out + x + 4, b);
      wasm_v128_store(out + x + 8, c);
      wasm_v128_store(out + x + 12, d);
    }
  }
#endif
  for (; x < count; ++x) {
    const std::uint32_t p = in[x];
    const std::uint32_t canvas = 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
    if (out[x] != canvas) {
      if (first < 0) first = x;
      last = x + 1;
      out[x] = canvas;
    }
  }
  return first < 0 ? Columns{} : Columns{first, last};
}

// Bands of rows that changed, closer than this, go to the canvas as one:
// each put has a cost of its own beside its rows'.
constexpr int kJoinedGap = 8;

}  // namespace

// The C library's memcmp goes four bytes a step here; the rows go sixteen
// pixels a step (the kit compares before it sends a frame smaller than the
// window, centred in it).
bool SameRow(const std::uint32_t* a, const std::uint32_t* b, std::size_t count) {
  std::size_t x = 0;
#if defined(__wasm_simd128__)
  for (; x + 16 <= count; x += 16) {
    const v128_t differ = wasm_v128_or(
        wasm_v128_or(wasm_v128_xor(wasm_v128_load(a + x), wasm_v128_load(b + x)),
                     wasm_v128_xor(wasm_v128_load(a + x + 4), wasm_v128_load(b + x + 4))),
        wasm_v128_or(wasm_v128_xor(wasm_v128_load(a + x + 8), wasm_v128_load(b + x + 8)),
                     wasm_v128_xor(wasm_v128_load(a + x + 12), wasm_v128_load(b + x + 12))));
    if (wasm_v128_any_true(differ)) return false;
  }
#endif
  for (; x < count; ++x) {
    if (a[x] != b[x]) return false;
  }
  return true;
}

bool ShowFindsChanges() { return true; }

PresentTiming::PresentTiming() : from_(emscripten_get_now()) {}

PresentTiming::~PresentTiming() { presentMilliseconds += emscripten_get_now() - from_; }

double TakePresentMilliseconds() {
  const double spent = presentMilliseconds;
  presentMilliseconds = 0;
  return spent;
}

void ShowAtScaleOne(SDL_Window* window, SDL_Surface* backBuffer, const SDL_Rect& from, const SDL_Rect& to) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return;
  const bool bufferFits = backBuffer->format->format == SDL_PIXELFORMAT_RGB888 && from.w == to.w &&
                          from.h == to.h && from.x >= 0 && from.y >= 0 && from.x + from.w <= backBuffer->w &&
                          from.y + from.h <= backBuffer->h && to.x >= 0 && to.y >= 0 &&
                          to.x + to.w <= surface->w && to.y + to.h <= surface->h;
  if (!bufferFits || !CanvasOrder(surface)) {
    SDL_Rect source = from;
    SDL_Rect target = to;
    SDL_BlitSurface(backBuffer, &source, surface, &target);
    SDL_UpdateWindowSurfaceRects(window, &target, 1);
    return;
  }
  if (from.w <= 0 || from.h <= 0) return;
  static const void* notedBuffer = nullptr;
  if (backBuffer->pixels != notedBuffer) {
    notedBuffer = backBuffer->pixels;
    NoteBackBuffer(backBuffer->pixels, backBuffer->w, backBuffer->h, backBuffer->pitch);
  }
  // The surface holds what the canvas shows: each row is written into it
  // where it differs, and the canvas takes the bands of rows that did, each
  // as wide as its changed columns.
  int bandFirst = -1;
  int bandLast = 0;
  Columns bandColumns;
  auto putBand = [&] {
    PutOnCanvas(surface->pixels, surface->w, surface->h, to.x + bandColumns.first, to.y + bandFirst,
                bandColumns.last - bandColumns.first, bandLast - bandFirst);
  };
  for (int row = 0; row < from.h; ++row) {
    const Columns changed =
        ToCanvasOrder(Row(surface, to.y + row) + to.x, Row(backBuffer, from.y + row) + from.x, from.w);
    if (changed.first == changed.last) continue;
    if (bandFirst >= 0 && row - bandLast <= kJoinedGap) {
      bandColumns.first = std::min(bandColumns.first, changed.first);
      bandColumns.last = std::max(bandColumns.last, changed.last);
    } else {
      if (bandFirst >= 0) putBand();
      bandFirst = row;
      bandColumns = changed;
    }
    bandLast = row + 1;
  }
  if (bandFirst >= 0) putBand();
}

void ShowWindowSurface(SDL_Window* window) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return;
  if (!CanvasOrder(surface)) {
    SDL_UpdateWindowSurface(window);
    return;
  }
  for (int y = 0; y < surface->h; ++y) {
    std::uint32_t* row = Row(surface, y);
    for (int x = 0; x < surface->w; ++x) row[x] |= 0xFF000000u;  // opaque
  }
  PutOnCanvas(surface->pixels, surface->w, surface->h, 0, 0, surface->w, surface->h);
}

}  // namespace kit::detail
