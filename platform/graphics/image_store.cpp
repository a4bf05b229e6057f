// Loading pictures: PNG, JPEG and BMP through SDL_image. The colour key is
// applied to true colours (in a paletted picture the key would otherwise
// catch the nearest palette colour): to every pixel of a true-colour
// picture, to the palette of a paletted one, which stays one byte a pixel.
//
// A PNG file is decoded on the kit's worker pool while the game goes on. The
// file is read, and its chunks checked whole (lengths, checksums, header,
// palette, image data, end), on the game's thread, so a load returns its
// handles, or -1 for a file that is not whole, at once as before; a file
// that fails that check is decoded at once, so its failure reads as it did.
// The game's thread waits for a picture's pixels when it first draws it,
// and for every load when the next frame begins (PumpMessages), so every
// load is complete before the scene that asked for it runs. A file whose
// chunks are whole but whose compressed pixels are not is found only by the
// decode: its message is logged then, and its handles draw nothing (as
// unknown handles do).
#include "platform/graphics/image_store.h"

#include <SDL.h>
#include <SDL_image.h>
#if !defined(__EMSCRIPTEN__)
#include <zlib.h>
#endif

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/data_file_source.h"
#include "platform/files/work_pool.h"
#include "platform/kit.h"
#include "platform/kit_state.h"

namespace kit {
namespace detail {
namespace {

// One file decoding on the pool: what the task needs, set before it is
// queued, and what it gives, read once it has run.
struct PictureLoad {
  // In.
  std::string shownPath;  // the file as messages name it
  std::vector<std::uint8_t> bytes;
  std::uint32_t key = 0;
  int cellWidth = 0;  // 0: the whole picture
  int cellHeight = 0;
  std::vector<std::pair<int, int>> cellCorners;  // left, top of each cell
  // Out: the pictures (the whole one, or each cell), or why there are none.
  std::vector<Bitmap> pictures;
  std::string failure;
  // The game thread's own.
  WorkPool::Ticket ticket;
  std::vector<int> handles;
  bool finished = false;
};

struct ImageEntry {
  std::unique_ptr<Bitmap> bitmap;      // its size is known from the start
  std::shared_ptr<PictureLoad> load;   // while its pixels may still be decoding
  bool failed = false;                 // the decode failed: an unknown handle
};

// Handle h is entry h - 1; handles start at 1, so 0 is never a picture.
std::vector<ImageEntry>& Images() {
  static std::vector<ImageEntry> images;
  return images;
}

// The loads not finished yet, oldest first.
std::vector<std::shared_ptr<PictureLoad>>& PendingLoads() {
  static std::vector<std::shared_ptr<PictureLoad>> loads;
  return loads;
}

// Takes an analysed picture, or one whose pixels `load` will give.
int AddImage(std::unique_ptr<Bitmap> bitmap, std::shared_ptr<PictureLoad> load = nullptr) {
  Images().push_back(ImageEntry{std::move(bitmap), std::move(load), false});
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

// Decodes a picture file's bytes with the colour key applied: a paletted
// file keeps its indices and palette, anything else becomes 0xAARRGGBB
// pixels. Nothing, with the message to log in `failure` (or none), when it
// cannot. Safe on any thread.
std::unique_ptr<Bitmap> DecodePictureBytes(const std::vector<std::uint8_t>& bytes, const std::string& shownPath,
                                           std::uint32_t key, std::string& failure) {
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* decoded = stream != nullptr ? IMG_Load_RW(stream, 1) : nullptr;
  if (decoded == nullptr) {
    failure = "cannot decode picture " + shownPath + ": " + IMG_GetError();
    return nullptr;
  }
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

std::uint32_t TransparentKey() { return Kit().settings.transparentColour & 0x00FFFFFFu; }

// Reads a picture file whole; nothing (and a message) when it cannot.
std::optional<std::vector<std::uint8_t>> ReadPicture(const char* path) {
  auto bytes = ReadWholeDataFile(path);
  if (!bytes || bytes->empty()) {
    LogLine("cannot read picture " + DataPathToFileSystem(path));
    return std::nullopt;
  }
  return bytes;
}

// Decodes a picture file's bytes here and now, logging a failure.
std::unique_ptr<Bitmap> DecodeNow(const char* path, const std::vector<std::uint8_t>& bytes) {
  std::string failure;
  auto bitmap = DecodePictureBytes(bytes, DataPathToFileSystem(path), TransparentKey(), failure);
  if (!failure.empty()) LogLine(failure);
  return bitmap;
}

// --- Checking a PNG file whole before it is decoded on the pool -------------

// The CRC-32 of a chunk. zlib's takes several bytes a step, some twenty
// times faster than SDL's, which goes bit by bit; the page carries no zlib
// and keeps SDL's.
std::uint32_t ChunkCrc(const std::uint8_t* bytes, std::size_t size) {
#if defined(__EMSCRIPTEN__)
  return SDL_crc32(0, bytes, size);
#else
  return static_cast<std::uint32_t>(crc32_z(0, bytes, size));
#endif
}

std::uint32_t BigEndian32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) << 24 | static_cast<std::uint32_t>(at[1]) << 16 |
         static_cast<std::uint32_t>(at[2]) << 8 | at[3];
}

// The most pixels a side of a picture decoded on the pool may have; a
// larger one is decoded at once, where its failure, if any, shows.
constexpr std::uint32_t kMaxPooledSide = 16384;

// True when the bytes are a PNG file whose chunks are all there with their
// checksums right, from a sound header through a palette where one is
// needed and unbroken image data to the end chunk: what libpng checks
// before it inflates the pixels. Gives the picture's size.
bool PngIsWhole(const std::vector<std::uint8_t>& bytes, int& width, int& height) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (bytes.size() < sizeof kSignature || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0) {
    return false;
  }
  std::size_t at = sizeof kSignature;
  int colourType = -1;
  bool sawPalette = false;
  bool sawImageData = false;
  bool imageDataEnded = false;
  bool first = true;
  for (;;) {
    if (bytes.size() - at < 12) return false;
    const std::uint32_t length = BigEndian32(&bytes[at]);
    if (length > 0x7FFFFFFFu || bytes.size() - at - 12 < length) return false;
    const std::uint8_t* type = &bytes[at + 4];
    const std::uint8_t* data = type + 4;
    for (int i = 0; i < 4; ++i) {
      const bool letter = (type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z');
      if (!letter) return false;
    }
    const std::uint32_t crc = ChunkCrc(type, length + 4);
    if (crc != BigEndian32(data + length)) return false;
    auto is = [type](const char* name) { return std::memcmp(type, name, 4) == 0; };
    if (first != is("IHDR")) return false;
    if (imageDataEnded && is("IDAT")) return false;
    if (sawImageData && !is("IDAT")) imageDataEnded = true;
    if (is("IHDR")) {
      if (length != 13) return false;
      const std::uint32_t w = BigEndian32(data);
      const std::uint32_t h = BigEndian32(data + 4);
      const int depth = data[8];
      colourType = data[9];
      if (w == 0 || h == 0 || w > kMaxPooledSide || h > kMaxPooledSide) return false;
      bool depthFits = false;
      switch (colourType) {
        case 0: depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16; break;
        case 3: depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8; break;
        case 2: case 4: case 6: depthFits = depth == 8 || depth == 16; break;
        default: break;
      }
      if (!depthFits || data[10] != 0 || data[11] != 0 || data[12] > 1) return false;
      width = static_cast<int>(w);
      height = static_cast<int>(h);
    } else if (is("PLTE")) {
      if (sawPalette || sawImageData || length == 0 || length % 3 != 0 || length > 3 * 256) return false;
      sawPalette = true;
    } else if (is("IDAT")) {
      // The image data starts a zlib stream: deflate, with its header's check.
      if (!sawImageData && (length < 2 || (data[0] & 0x0F) != 8 || (data[0] << 8 | data[1]) % 31 != 0)) {
        return false;
      }
      sawImageData = true;
    } else if (is("IEND")) {
      return length == 0 && sawImageData && (colourType != 3 || sawPalette);
    } else if (type[0] >= 'A' && type[0] <= 'Z') {
      return false;  // a critical chunk libpng does not know
    }
    first = false;
    at += 12 + static_cast<std::size_t>(length);
  }
}

// The top-left corners of the cells to cut: left to right, top to bottom; a
// cell reaching past the picture's edge is not made, nor any after it.
std::vector<std::pair<int, int>> CellCorners(int total, int across, int down, int cellWidth, int cellHeight,
                                             int width, int height) {
  std::vector<std::pair<int, int>> corners;
  for (int i = 0; i < total && i < across * down; ++i) {
    const int left = (i % across) * cellWidth;
    const int top = (i / across) * cellHeight;
    if (left + cellWidth > width || top + cellHeight > height) break;
    corners.emplace_back(left, top);
  }
  return corners;
}

// One cell of a picture, analysed.
Bitmap CutCell(const Bitmap& picture, int left, int top, int cellWidth, int cellHeight) {
  Bitmap cell;
  cell.width = cellWidth;
  cell.height = cellHeight;
  cell.palette = picture.palette;
  auto cut = [&](const auto& from, auto& to) {
    to.resize(static_cast<std::size_t>(cellWidth) * cellHeight);
    for (int y = 0; y < cellHeight; ++y) {
      const auto row = from.begin() + static_cast<std::ptrdiff_t>(top + y) * picture.width + left;
      std::copy(row, row + cellWidth, to.begin() + static_cast<std::ptrdiff_t>(y) * cellWidth);
    }
  };
  if (picture.Paletted()) {
    cut(picture.indices, cell.indices);
  } else {
    cut(picture.pixels, cell.pixels);
  }
  cell.Analyse();
  return cell;
}

// Decodes a load's file and cuts its pictures: the pool's side.
void RunPictureLoad(PictureLoad& load) {
  try {
    auto picture = DecodePictureBytes(load.bytes, load.shownPath, load.key, load.failure);
    load.bytes.clear();
    load.bytes.shrink_to_fit();
    if (picture == nullptr) {
      if (load.failure.empty()) load.failure = "cannot decode picture " + load.shownPath;
      return;
    }
    if (load.cellWidth == 0) {
      picture->Analyse();
      load.pictures.push_back(std::move(*picture));
      return;
    }
    for (const auto& [left, top] : load.cellCorners) {
      load.pictures.push_back(CutCell(*picture, left, top, load.cellWidth, load.cellHeight));
    }
  } catch (const std::bad_alloc&) {
    load.pictures.clear();
    load.failure = "cannot decode picture " + load.shownPath + ": out of memory";
  }
}

// Queues a load whose handles are made; they wait for it.
void Queue(const std::shared_ptr<PictureLoad>& load) {
  // The PNG decoder is set up here, on the game's thread, never by two
  // workers at once (InitKit has done it already; tools may not have).
  IMG_Init(IMG_INIT_PNG);
  load->ticket = WorkPool::Shared().Submit([load] { RunPictureLoad(*load); });
  PendingLoads().push_back(load);
}

// Waits for a load and gives its pictures to its handles, or logs why it
// failed and makes them unknown.
void Finish(PictureLoad& load) {
  if (load.finished) return;
  WorkPool::Shared().Wait(load.ticket);
  load.ticket.reset();
  load.finished = true;
  const bool whole = load.failure.empty() && load.pictures.size() == load.handles.size();
  if (!load.failure.empty()) LogLine(load.failure);
  for (std::size_t i = 0; i < load.handles.size(); ++i) {
    ImageEntry& entry = Images()[static_cast<std::size_t>(load.handles[i] - 1)];
    entry.load.reset();
    if (whole) {
      *entry.bitmap = std::move(load.pictures[i]);
    } else {
      entry.failed = true;
    }
  }
  load.pictures.clear();
}

}  // namespace

const Bitmap* FindImage(int handle) {
  if (handle <= 0 || handle > static_cast<int>(Images().size())) return nullptr;
  ImageEntry& entry = Images()[static_cast<std::size_t>(handle - 1)];
  // Drawn before its decode finished: wait for it.
  if (entry.load != nullptr) Finish(*entry.load);
  return entry.failed ? nullptr : entry.bitmap.get();
}

void FinishPictureLoads() {
  // Oldest first, so late failures are logged in the order of the loads.
  auto loads = std::move(PendingLoads());
  PendingLoads().clear();
  for (const auto& load : loads) Finish(*load);
}

void ReleaseImages() {
  // Decodes not started are dropped; those in hand end first.
  for (const auto& load : PendingLoads()) WorkPool::Shared().Cancel(load->ticket);
  PendingLoads().clear();
  Images().clear();
}

}  // namespace detail

int LoadImage(const char* path, int /*flags*/) {
  auto bytes = detail::ReadPicture(path);
  if (!bytes) return -1;
  int width = 0;
  int height = 0;
  if (!detail::PngIsWhole(*bytes, width, height)) {
    auto bitmap = detail::DecodeNow(path, *bytes);
    if (!bitmap) return -1;
    bitmap->Analyse();
    return detail::AddImage(std::move(bitmap));
  }
  auto load = std::make_shared<detail::PictureLoad>();
  load->shownPath = detail::DataPathToFileSystem(path);
  load->bytes = std::move(*bytes);
  load->key = detail::TransparentKey();
  auto bitmap = std::make_unique<detail::Bitmap>();
  bitmap->width = width;
  bitmap->height = height;
  const int handle = detail::AddImage(std::move(bitmap), load);
  load->handles.push_back(handle);
  detail::Queue(load);
  return handle;
}

int LoadImageCells(const char* path, int total, int across, int down, int cellWidth, int cellHeight, int* handles,
                   int /*flags*/) {
  if (handles == nullptr || total <= 0) return -1;
  for (int i = 0; i < total; ++i) handles[i] = -1;
  if (across <= 0 || down <= 0 || cellWidth <= 0 || cellHeight <= 0) return -1;
  auto bytes = detail::ReadPicture(path);
  if (!bytes) return -1;
  int width = 0;
  int height = 0;
  if (!detail::PngIsWhole(*bytes, width, height)) {
    auto picture = detail::DecodeNow(path, *bytes);
    if (!picture) return -1;
    const auto corners = detail::CellCorners(total, across, down, cellWidth, cellHeight, picture->width,
                                             picture->height);
    for (std::size_t i = 0; i < corners.size(); ++i) {
      auto cell = std::make_unique<detail::Bitmap>(
          detail::CutCell(*picture, corners[i].first, corners[i].second, cellWidth, cellHeight));
      handles[i] = detail::AddImage(std::move(cell));
    }
    return 0;
  }
  auto load = std::make_shared<detail::PictureLoad>();
  load->shownPath = detail::DataPathToFileSystem(path);
  load->bytes = std::move(*bytes);
  load->key = detail::TransparentKey();
  load->cellWidth = cellWidth;
  load->cellHeight = cellHeight;
  load->cellCorners = detail::CellCorners(total, across, down, cellWidth, cellHeight, width, height);
  for (std::size_t i = 0; i < load->cellCorners.size(); ++i) {
    auto cell = std::make_unique<detail::Bitmap>();
    cell->width = cellWidth;
    cell->height = cellHeight;
    handles[i] = detail::AddImage(std::move(cell), load);
    load->handles.push_back(handles[i]);
  }
  detail::Queue(load);
  return 0;
}

}  // namespace kit
