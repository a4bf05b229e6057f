// The graphics wing's test seams (see kit_testing.h): the back buffer's
// pixels and draw trace, and picture files written and read for tests.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "platform/graphics/display_list.h"
#include "platform/kit_testing.h"

namespace kit::testing {

// The flush must come before the pointer is read, so that work still held by the frame reaches the
// pixels. PixelAt and SaveBackBufferPng fetch their pixels through here and so flush too; both
// check the result for null.
const std::uint32_t* BackBufferPixels() {
  detail::Frame().Flush();
  return detail::Frame().BackBuffer().pixels;
}

// Gives 0 when there is no buffer or the point lies outside it, which a caller cannot tell from a
// black pixel.
std::uint32_t PixelAt(int x, int y) {
  const std::uint32_t* pixels = BackBufferPixels();
  const detail::Surface& surface = detail::Frame().BackBuffer();
  if (pixels == nullptr || x < 0 || y < 0 || x >= surface.width || y >= surface.height) return 0;
  // The mask drops the top byte, so 0xFF102030 reads as 0x00102030 and tests compare colours only.
  return pixels[static_cast<std::size_t>(y) * surface.width + x] & 0x00FFFFFFu;
}

bool SaveBackBufferPng(const std::string& path) {
  const std::uint32_t* pixels = BackBufferPixels();
  const detail::Surface& surface = detail::Frame().BackBuffer();
  if (pixels == nullptr || surface.width <= 0) return false;
  // The surface borrows the back buffer's memory instead of copying it, so freeing it leaves the
  // pixels alone. The pitch of four bytes a pixel relies on rows without padding, as PixelAt does.
  SDL_Surface* view =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels), surface.width, surface.height,
                                         32, surface.width * 4, SDL_PIXELFORMAT_RGB888);
  if (view == nullptr) return false;
  const bool saved = IMG_SavePNG(view, path.c_str()) == 0;
  SDL_FreeSurface(view);
  return saved;
}

bool WritePicturePng(const std::string& path, int width, int height, const std::vector<std::uint32_t>& pixels,
                     bool paletted) {
  // Pixels are row by row without gaps: a 4 x 3 picture needs at least 12, and extra ones are
  // ignored.
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width) * height) return false;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return false;
  for (int y = 0; y < height; ++y) {
    // The pitch counts bytes and may exceed width * 4, so the row is found in bytes before the
    // cast.
    auto* row =
        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < width; ++x) row[x] = pixels[static_cast<std::size_t>(y) * width + x];
  }
  bool saved = false;
  if (!paletted) {
    // The conversion serves to get an indexed surface with a palette; the indices it chose are
    // overwritten below.
    saved = IMG_SavePNG(surface, path.c_str()) == 0;
  } else if (SDL_Surface* indexed = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_INDEX8, 0)) {
    // A palette of exactly the picture's colours, so none is approximated.
    std::vector<SDL_Color> colours;
    bool fits = true;
    for (int y = 0; y < height && fits; ++y) {
      auto* row = static_cast<std::uint8_t*>(indexed->pixels) + y * indexed->pitch;
      for (int x = 0; x < width; ++x) {
        const std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
        // Alpha is left out, so pixels differing only in alpha share one palette entry.
        const SDL_Color c{static_cast<Uint8>(p >> 16), static_cast<Uint8>(p >> 8), static_cast<Uint8>(p),
                          255};
        // Entries are numbered in order of first appearance: red, blue, red gives indices 0, 1, 0.
        std::size_t i = 0;
        while (i < colours.size() && !(colours[i].r == c.r && colours[i].g == c.g && colours[i].b == c.b))
          ++i;
        if (i == colours.size()) {
          // An index is one byte, so a 257th colour ends both loops and the function returns false
          // without writing a file.
          if (colours.size() == 256) {
            fits = false;
            break;
          }
          colours.push_back(c);
        }
        row[x] = static_cast<std::uint8_t>(i);
      }
    }
    if (fits) {
      SDL_SetPaletteColors(indexed->format->palette, colours.data(), 0, static_cast<int>(colours.size()));
      saved = IMG_SavePNG(indexed, path.c_str()) == 0;
    }
    SDL_FreeSurface(indexed);
  }
  SDL_FreeSurface(surface);
  return saved;
}

bool WritePictureJpeg(const std::string& path, int width, int height,
                      const std::vector<std::uint32_t>& pixels, int quality) {
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width) * height) return false;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
  if (surface == nullptr) return false;
  for (int y = 0; y < height; ++y) {
    // RGB24 stores red, green and blue as single bytes in that order, and rows may be padded,
    // hence the step by pitch.
    auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
      row[3 * x] = static_cast<std::uint8_t>(p >> 16);
      row[3 * x + 1] = static_cast<std::uint8_t>(p >> 8);
      row[3 * x + 2] = static_cast<std::uint8_t>(p);
    }
  }
  // A quality outside the range is pulled in: 0 becomes 1, 150 becomes 100.
  const bool saved = IMG_SaveJPG(surface, path.c_str(), std::clamp(quality, 1, 100)) == 0;
  SDL_FreeSurface(surface);
  return saved;
}

PictureFile ReadPictureFile(const std::string& path) {
  PictureFile picture;
  SDL_Surface* decoded = IMG_Load(path.c_str());
  if (decoded == nullptr) return picture;
  // Whatever the file's format, paletted included, pixels come out as 0xAARRGGBB with alpha kept.
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(decoded);
  if (converted == nullptr) return picture;
  picture.width = converted->w;
  picture.height = converted->h;
  picture.pixels.resize(static_cast<std::size_t>(converted->w) * converted->h);
  SDL_LockSurface(converted);
  for (int y = 0; y < converted->h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(converted->pixels) + static_cast<std::size_t>(y) * converted->pitch);
    // Copying row by row drops any padding, so pixel (x, y) ends up at y * width + x.
    std::copy(row, row + converted->w, picture.pixels.data() + static_cast<std::size_t>(y) * converted->w);
  }
  SDL_UnlockSurface(converted);
  SDL_FreeSurface(converted);
  return picture;
}

// Unlike BackBufferPixels, this does not flush the frame first.
std::vector<DrawTraceEntry> FrameTrace() { return detail::Frame().Trace(); }

}  // namespace kit::testing
