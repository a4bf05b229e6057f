// Loading pictures: PNG, JPEG and BMP through SDL_image, converted to true
// colour before the colour key is applied (in a paletted picture the key
// would otherwise catch the nearest palette colour).
#include "platform/graphics/image_store.h"

#include <SDL.h>
#include <SDL_image.h>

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

// Decodes a picture file into 0xAARRGGBB pixels with the colour key applied.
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
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(decoded);
  if (converted == nullptr) return nullptr;

  auto bitmap = std::make_unique<Bitmap>();
  bitmap->width = converted->w;
  bitmap->height = converted->h;
  bitmap->pixels.resize(static_cast<std::size_t>(converted->w) * converted->h);
  const std::uint32_t key = Kit().settings.transparentColour & 0x00FFFFFFu;
  SDL_LockSurface(converted);
  for (int y = 0; y < converted->h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(converted->pixels) +
                                                             static_cast<std::size_t>(y) * converted->pitch);
    std::uint32_t* out = bitmap->pixels.data() + static_cast<std::size_t>(y) * converted->w;
    for (int x = 0; x < converted->w; ++x) {
      const std::uint32_t pixel = row[x];
      out[x] = (pixel & 0x00FFFFFFu) == key ? (pixel & 0x00FFFFFFu) : pixel;
    }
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
    cell->pixels.resize(static_cast<std::size_t>(cellWidth) * cellHeight);
    for (int y = 0; y < cellHeight; ++y) {
      const std::uint32_t* from = picture->pixels.data() + static_cast<std::size_t>(top + y) * picture->width + left;
      std::copy(from, from + cellWidth, cell->pixels.data() + static_cast<std::size_t>(y) * cellWidth);
    }
    handles[i] = detail::AddImage(std::move(cell));
  }
  return 0;
}

}  // namespace kit
