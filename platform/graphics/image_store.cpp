// Loading pictures: PNG, JPEG and BMP through SDL_image. The colour key is
// applied to true colours (in a paletted picture the key would otherwise
// catch the nearest palette colour): to every pixel of a true-colour
// picture, to the palette of a paletted one, which stays one byte a pixel.
#include "platform/graphics/image_store.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/files/data_file_source.h"
#include "platform/kit.h"
#include "platform/kit_state.h"

namespace kit {
namespace detail {
namespace {

// Handle h is entry h - 1; handles start at 1, so 0 is never a picture.
std::vector<std::unique_ptr<Bitmap>>& Images() {
  static std::vector<std::unique_ptr<Bitmap>> images;
  return images;
}

int AddImage(std::unique_ptr<Bitmap> bitmap) {
  bitmap->Analyse();
  Images().push_back(std::move(bitmap));
  return static_cast<int>(Images().size());
}

// The colours of a paletted picture exactly as converting the whole picture
// to true colour would give them (its colour key and blend settings count),
// with the kit's transparent colour applied. Empty when the picture uses an
// index past its palette.
std::vector<std::uint32_t> TrueColourPalette(SDL_Surface* decoded) {
  const SDL_Palette* palette = decoded->format->palette;
  const int colours = palette->ncolors;
  for (int y = 0; y < decoded->h; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(decoded->pixels) + static_cast<std::size_t>(y) * decoded->pitch;
    for (int x = 0; x < decoded->w; ++x) {
      if (row[x] >= colours) return {};
    }
  }
  // One pixel of every palette entry, converted as the whole picture would be.
  SDL_Surface* swatch = SDL_CreateRGBSurfaceWithFormat(0, colours, 1, 8, SDL_PIXELFORMAT_INDEX8);
  if (swatch == nullptr) return {};
  SDL_SetSurfacePalette(swatch, decoded->format->palette);
  Uint32 key = 0;
  if (SDL_GetColorKey(decoded, &key) == 0) SDL_SetColorKey(swatch, SDL_TRUE, key);
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  SDL_GetSurfaceBlendMode(decoded, &blend);
  SDL_SetSurfaceBlendMode(swatch, blend);
  Uint8 alpha = 255;
  SDL_GetSurfaceAlphaMod(decoded, &alpha);
  SDL_SetSurfaceAlphaMod(swatch, alpha);
  Uint8 r = 255, g = 255, b = 255;
  SDL_GetSurfaceColorMod(decoded, &r, &g, &b);
  SDL_SetSurfaceColorMod(swatch, r, g, b);
  auto* entries = static_cast<std::uint8_t*>(swatch->pixels);
  for (int i = 0; i < colours; ++i) entries[i] = static_cast<std::uint8_t>(i);
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(swatch, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(swatch);
  if (converted == nullptr) return {};
  std::vector<std::uint32_t> result(static_cast<std::size_t>(colours));
  SDL_LockSurface(converted);
  const auto* convertedRow = static_cast<const std::uint32_t*>(converted->pixels);
  std::copy(convertedRow, convertedRow + colours, result.begin());
  SDL_UnlockSurface(converted);
  SDL_FreeSurface(converted);
  return result;
}

// A colour with the kit's transparent colour made transparent.
std::uint32_t ApplyKey(std::uint32_t pixel, std::uint32_t key) {
  return (pixel & 0x00FFFFFFu) == key ? (pixel & 0x00FFFFFFu) : pixel;
}

// Decodes a picture file with the colour key applied: a paletted file keeps
// its indices and palette, anything else becomes 0xAARRGGBB pixels.
std::unique_ptr<Bitmap> DecodePicture(const char* path) {
  const auto bytes = ReadWholeDataFile(path);
  if (!bytes || bytes->empty()) {
    LogLine("cannot read picture " + DataPathToFileSystem(path));
    return nullptr;
  }
  SDL_RWops* stream = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
  SDL_Surface* decoded = stream != nullptr ? IMG_Load_RW(stream, 1) : nullptr;
  if (decoded == nullptr) {
    LogLine("cannot decode picture " + DataPathToFileSystem(path) + ": " + IMG_GetError());
    return nullptr;
  }
  const std::uint32_t key = Kit().settings.transparentColour & 0x00FFFFFFu;
  auto bitmap = std::make_unique<Bitmap>();
  bitmap->width = decoded->w;
  bitmap->height = decoded->h;
  if (decoded->format->format == SDL_PIXELFORMAT_INDEX8 && decoded->format->palette != nullptr) {
    bitmap->palette = TrueColourPalette(decoded);
    if (!bitmap->palette.empty()) {
      for (std::uint32_t& colour : bitmap->palette) colour = ApplyKey(colour, key);
      bitmap->indices.resize(static_cast<std::size_t>(decoded->w) * decoded->h);
      for (int y = 0; y < decoded->h; ++y) {
        const auto* row =
            static_cast<const std::uint8_t*>(decoded->pixels) + static_cast<std::size_t>(y) * decoded->pitch;
        std::copy(row, row + decoded->w, bitmap->indices.data() + static_cast<std::size_t>(y) * decoded->w);
      }
      SDL_FreeSurface(decoded);
      return bitmap;
    }
  }
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(decoded);
  if (converted == nullptr) return nullptr;
  bitmap->pixels.resize(static_cast<std::size_t>(converted->w) * converted->h);
  SDL_LockSurface(converted);
  for (int y = 0; y < converted->h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(converted->pixels) +
                                                             static_cast<std::size_t>(y) * converted->pitch);
    std::uint32_t* out = bitmap->pixels.data() + static_cast<std::size_t>(y) * converted->w;
    for (int x = 0; x < converted->w; ++x) out[x] = ApplyKey(row[x], key);
  }
  SDL_UnlockSurface(converted);
  SDL_FreeSurface(converted);
  return bitmap;
}

}  // namespace

const Bitmap* FindImage(int handle) {
  if (handle <= 0 || handle > static_cast<int>(Images().size())) return nullptr;
  return Images()[static_cast<std::size_t>(handle - 1)].get();
}

void ReleaseImages() { Images().clear(); }

}  // namespace detail

int LoadImage(const char* path, int /*flags*/) {
  auto bitmap = detail::DecodePicture(path);
  if (!bitmap) return -1;
  return detail::AddImage(std::move(bitmap));
}

int LoadImageCells(const char* path, int total, int across, int down, int cellWidth, int cellHeight, int* handles,
                   int /*flags*/) {
  if (handles == nullptr || total <= 0) return -1;
  for (int i = 0; i < total; ++i) handles[i] = -1;
  if (across <= 0 || down <= 0 || cellWidth <= 0 || cellHeight <= 0) return -1;
  auto picture = detail::DecodePicture(path);
  if (!picture) return -1;
  // Cells are cut left to right, top to bottom; a cell reaching past the
  // picture's edge is not made.
  for (int i = 0; i < total && i < across * down; ++i) {
    const int left = (i % across) * cellWidth;
    const int top = (i / across) * cellHeight;
    if (left + cellWidth > picture->width || top + cellHeight > picture->height) break;
    auto cell = std::make_unique<detail::Bitmap>();
    cell->width = cellWidth;
    cell->height = cellHeight;
    cell->palette = picture->palette;
    auto cut = [&](const auto& from, auto& to) {
      to.resize(static_cast<std::size_t>(cellWidth) * cellHeight);
      for (int y = 0; y < cellHeight; ++y) {
        const auto row = from.begin() + static_cast<std::ptrdiff_t>(top + y) * picture->width + left;
        std::copy(row, row + cellWidth, to.begin() + static_cast<std::ptrdiff_t>(y) * cellWidth);
      }
    };
    if (picture->Paletted()) {
      cut(picture->indices, cell->indices);
    } else {
      cut(picture->pixels, cell->pixels);
    }
    handles[i] = detail::AddImage(std::move(cell));
  }
  return 0;
}

}  // namespace kit
