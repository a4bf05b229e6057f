#include "platform/graphics/font_store.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/graphics/font_lookup.h"
#include "platform/kit.h"
#include "platform/kit_state.h"
#include "platform/text/cp932.h"

namespace kit {
namespace detail {
namespace {

constexpr int kDefaultFontSize = 16;
constexpr int kDefaultEdgeSize = 1;
constexpr std::size_t kTextCacheSoftLimit = 2048;
constexpr std::uint64_t kTextKeepFrames = 600;

// One opened font file (face index, style and outline width) shared by every
// size drawn with it: each opened face of a CJK font holds megabytes of
// tables, so sizes take turns on one face instead of opening their own.
struct SharedFont {
  TTF_Font* font = nullptr;
  int size = 0;  // the size it is set to now
};

// One face at one size and edge: the shared fonts it draws with. Fonts with
// an edge use a second shared font with the outline set (switching a font's
// outline back and forth would flush its glyph cache every time).
struct Face {
  int plain = -1;    // index into sharedFonts
  int outline = -1;  // the same, or -1 without an edge
  int size = 0;
  int edge = 0;
  int topGap = 0;  // rows above the tallest glyphs that the text position skips
};

struct FontEntry {
  int face = -1;  // index into faces
  bool alive = false;
};

struct CachedText {
  TextImage image;
  std::uint64_t lastUsed = 0;
};

struct FontStore {
  bool ttfReady = false;
  bool fontconfigStarted = false;
  std::map<std::string, std::pair<std::string, int>> fontFiles;  // face name -> file, index
  std::map<std::tuple<std::string, int, int, bool>, int> faceIndex;
  std::map<std::tuple<std::string, int, int, bool>, int> sharedFontIndex;  // file, index, edge, italic
  std::vector<SharedFont> sharedFonts;
  std::vector<Face> faces;
  // Widths of measured texts by face and text, as measuring at another size
  // in between would load the glyphs again.
  std::unordered_map<std::string, int> widths;
  std::vector<FontEntry> fonts;  // handle h is entry h - 1
  int defaultFont = 0;           // handle of the default font, 0 until made
  std::unordered_map<std::string, CachedText> texts;
  std::string keyScratch;
  std::uint64_t frame = 0;
};

FontStore& Store() {
  static FontStore store;
  return store;
}

bool EnsureTtf() {
  FontStore& store = Store();
  if (!store.ttfReady) store.ttfReady = TTF_Init() == 0;
  return store.ttfReady;
}

// The font file for a face name (empty: the default face), looked up once.
std::pair<std::string, int> FontFileFor(const std::string& faceName) {
  FontStore& store = Store();
  if (auto found = store.fontFiles.find(faceName); found != store.fontFiles.end()) return found->second;
  const FontFile file = FindFontFile(faceName);
  store.fontconfigStarted = true;
  const std::pair<std::string, int> result{file.path, file.index};
  store.fontFiles[faceName] = result;
  return result;
}

// A font file mapped into memory once for the whole process: every face
// opened on it, at any size, in any kit started since, reads its glyphs from
// the mapping, so drawing text never goes back to the file (a CJK font is
// large, and a face reading through stdio seeks and reads it again and again).
// Only the pages touched stay resident. Null when the file cannot be mapped.
const std::pair<const void*, std::size_t>* MappedFontFile(const std::string& path) {
  static std::map<std::string, std::pair<const void*, std::size_t>> mapped;
  if (auto found = mapped.find(path); found != mapped.end()) return found->second.first != nullptr ? &found->second : nullptr;
  std::pair<const void*, std::size_t> file{nullptr, 0};
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat status {};
  if (descriptor >= 0 && fstat(descriptor, &status) == 0 && status.st_size > 0 && status.st_size < INT32_MAX) {
    void* start = mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE, descriptor, 0);
    if (start != MAP_FAILED) {
      // Glyphs are looked up here and there: read no pages around them.
      madvise(start, static_cast<std::size_t>(status.st_size), MADV_RANDOM);
      file = {start, static_cast<std::size_t>(status.st_size)};
    }
  }
  if (descriptor >= 0) close(descriptor);
  auto& entry = mapped[path] = file;
  return entry.first != nullptr ? &entry : nullptr;
}

TTF_Font* OpenFontFile(const std::string& path, int size, int index) {
  if (const auto* file = MappedFontFile(path)) {
    if (SDL_RWops* stream = SDL_RWFromConstMem(file->first, static_cast<int>(file->second))) {
      return TTF_OpenFontIndexRW(stream, 1, size, index);
    }
  }
  return TTF_OpenFontIndex(path.c_str(), size, index);
}

// The shared font for a file, style and outline, opened on first use; -1
// when it cannot be opened.
int SharedFontFor(const std::string& file, int index, int edge, bool italic, int size) {
  FontStore& store = Store();
  const auto key = std::make_tuple(file, index, edge, italic);
  if (auto found = store.sharedFontIndex.find(key); found != store.sharedFontIndex.end()) return found->second;
  TTF_Font* font = OpenFontFile(file, size, index);
  if (font == nullptr) return -1;
  if (italic) TTF_SetFontStyle(font, TTF_STYLE_ITALIC);
  if (edge > 0) TTF_SetFontOutline(font, edge);
  store.sharedFonts.push_back({font, size});
  const int shared = static_cast<int>(store.sharedFonts.size()) - 1;
  store.sharedFontIndex[key] = shared;
  return shared;
}

// The shared font, set to the face's size.
TTF_Font* Sized(int shared, int size) {
  SharedFont& font = Store().sharedFonts[static_cast<std::size_t>(shared)];
  if (font.size != size && TTF_SetFontSize(font.font, size) == 0) font.size = size;
  return font.font;
}

int OpenFace(const std::string& faceName, int size, int edge, bool italic) {
  FontStore& store = Store();
  const auto key = std::make_tuple(faceName, size, edge, italic);
  if (auto found = store.faceIndex.find(key); found != store.faceIndex.end()) return found->second;
  if (!EnsureTtf()) return -1;
  const auto [file, index] = FontFileFor(faceName);
  if (file.empty()) return -1;
  Face face;
  face.size = size;
  face.edge = edge;
  face.plain = SharedFontFor(file, index, 0, italic, size);
  if (face.plain < 0) {
    LogLine("cannot open font " + file + ": " + TTF_GetError());
    return -1;
  }
  if (edge > 0) face.outline = SharedFontFor(file, index, edge, italic, size);
  // The font's ascent leaves room above the tallest glyphs; a text's position
  // is the top of the glyphs, as a size-22 font fills a 22-pixel line.
  TTF_Font* plain = Sized(face.plain, size);
  int minX, maxX, minY, maxY, advance;
  if (TTF_GlyphMetrics32(plain, 0x56FD, &minX, &maxX, &minY, &maxY, &advance) == 0) {
    face.topGap = std::max(0, TTF_FontAscent(plain) - maxY - 1);
  }
  store.faces.push_back(face);
  const int indexOfFace = static_cast<int>(store.faces.size()) - 1;
  store.faceIndex[key] = indexOfFace;
  return indexOfFace;
}

const Face* FaceOf(int font) {
  FontStore& store = Store();
  if (font == kDefaultFontHandle) {
    if (store.defaultFont == 0) {
      store.defaultFont = CreateFont(nullptr, kDefaultFontSize, 0, kFontAntialiased, -1, -1, 0, -1);
      if (store.defaultFont < 0) store.defaultFont = -2;
    }
    font = store.defaultFont;
  }
  if (font <= 0 || font > static_cast<int>(store.fonts.size())) return nullptr;
  const FontEntry& entry = store.fonts[static_cast<std::size_t>(font - 1)];
  if (!entry.alive || entry.face < 0) return nullptr;
  return &store.faces[static_cast<std::size_t>(entry.face)];
}

Bitmap SurfaceToBitmap(SDL_Surface* surface) {
  Bitmap bitmap;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  if (converted == nullptr) return bitmap;
  bitmap.width = converted->w;
  bitmap.height = converted->h;
  bitmap.pixels.resize(static_cast<std::size_t>(converted->w) * converted->h);
  SDL_LockSurface(converted);
  for (int y = 0; y < converted->h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(converted->pixels) +
                                                             static_cast<std::size_t>(y) * converted->pitch);
    std::copy(row, row + converted->w, bitmap.pixels.data() + static_cast<std::size_t>(y) * converted->w);
  }
  SDL_UnlockSurface(converted);
  SDL_FreeSurface(converted);
  return bitmap;
}

// Puts `top` over `bottom` at (left, upper), non-premultiplied "over".
void Over(Bitmap& bottom, const Bitmap& top, int left, int upper) {
  for (int y = 0; y < top.height; ++y) {
    const int by = y + upper;
    if (by < 0 || by >= bottom.height) continue;
    for (int x = 0; x < top.width; ++x) {
      const int bx = x + left;
      if (bx < 0 || bx >= bottom.width) continue;
      const std::uint32_t s = top.pixels[static_cast<std::size_t>(y) * top.width + x];
      std::uint32_t& d = bottom.pixels[static_cast<std::size_t>(by) * bottom.width + bx];
      const std::uint32_t sa = s >> 24;
      if (sa == 0) continue;
      const std::uint32_t da = d >> 24;
      // out = s + d * (1 - sa), alpha-weighted.
      const std::uint32_t outA255 = sa * 255 + da * (255 - sa);  // alpha * 255
      if (outA255 == 0) continue;
      auto channel = [&](int shift) {
        const std::uint32_t sc = (s >> shift) & 255;
        const std::uint32_t dc = (d >> shift) & 255;
        return (sc * sa * 255 + dc * da * (255 - sa) + outA255 / 2) / outA255;
      };
      d = ((outA255 + 127) / 255 << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
    }
  }
}

TextImage Render(const Face& face, const std::string& utf8, std::uint32_t colour, std::uint32_t edgeColour) {
  TextImage image;
  if (utf8.empty()) return image;  // SDL_ttf refuses empty strings
  TTF_Font* plainFont = Sized(face.plain, face.size);
  int width = 0, height = 0;
  if (TTF_SizeUTF8(plainFont, utf8.c_str(), &width, &height) == 0) image.width = width;
  const SDL_Color fill{static_cast<Uint8>(colour >> 16), static_cast<Uint8>(colour >> 8),
                      static_cast<Uint8>(colour), 255};
  SDL_Surface* plain = TTF_RenderUTF8_Blended(plainFont, utf8.c_str(), fill);
  if (plain == nullptr) return image;
  Bitmap text = SurfaceToBitmap(plain);
  SDL_FreeSurface(plain);
  image.offsetY = -face.topGap;
  if (face.outline >= 0 && face.edge > 0) {
    const SDL_Color edge{static_cast<Uint8>(edgeColour >> 16), static_cast<Uint8>(edgeColour >> 8),
                        static_cast<Uint8>(edgeColour), 255};
    SDL_Surface* outline = TTF_RenderUTF8_Blended(Sized(face.outline, face.size), utf8.c_str(), edge);
    if (outline != nullptr) {
      Bitmap edged = SurfaceToBitmap(outline);
      SDL_FreeSurface(outline);
      Over(edged, text, face.edge, face.edge);
      text = std::move(edged);
      image.offsetX = -face.edge;
      image.offsetY -= face.edge;
    }
  }
  text.Analyse();
  image.bitmap = std::move(text);
  return image;
}

}  // namespace

bool IsFont(int handle) { return FaceOf(handle) != nullptr; }

const TextImage* RenderText(int font, std::string_view cp932, std::uint32_t colour, std::uint32_t edgeColour) {
  FontStore& store = Store();
  const Face* face = FaceOf(font);
  if (face == nullptr) return nullptr;
  const int faceNumber = static_cast<int>(face - store.faces.data());
  if (face->outline < 0) edgeColour = 0;
  std::string& key = store.keyScratch;
  key.clear();
  key.append(reinterpret_cast<const char*>(&faceNumber), sizeof faceNumber);
  key.append(reinterpret_cast<const char*>(&colour), sizeof colour);
  key.append(reinterpret_cast<const char*>(&edgeColour), sizeof edgeColour);
  key.append(cp932);
  auto found = store.texts.find(key);
  if (found == store.texts.end()) {
    CachedText entry;
    entry.image = Render(*face, Cp932ToUtf8(cp932), colour, edgeColour);
    found = store.texts.emplace(key, std::move(entry)).first;
  }
  found->second.lastUsed = store.frame;
  return &found->second.image;
}

int MeasureTextWidth(int font, std::string_view cp932) {
  const Face* face = FaceOf(font);
  if (face == nullptr || cp932.empty()) return 0;
  FontStore& store = Store();
  const int faceNumber = static_cast<int>(face - store.faces.data());
  std::string& key = store.keyScratch;
  key.assign(reinterpret_cast<const char*>(&faceNumber), sizeof faceNumber);
  key.append(cp932);
  if (auto found = store.widths.find(key); found != store.widths.end()) return found->second;
  int width = 0, height = 0;
  if (TTF_SizeUTF8(Sized(face->plain, face->size), Cp932ToUtf8(cp932).c_str(), &width, &height) != 0) width = 0;
  if (store.widths.size() >= kTextCacheSoftLimit) store.widths.clear();
  store.widths.emplace(key, width);
  return width;
}

void EvictUnusedText() {
  FontStore& store = Store();
  ++store.frame;
  if (store.texts.size() <= kTextCacheSoftLimit) return;
  std::erase_if(store.texts, [&](const auto& entry) { return entry.second.lastUsed + kTextKeepFrames < store.frame; });
}

void ReleaseFonts() {
  FontStore& store = Store();
  store.texts.clear();
  store.widths.clear();
  for (SharedFont& font : store.sharedFonts) TTF_CloseFont(font.font);
  store.sharedFonts.clear();
  store.sharedFontIndex.clear();
  store.faces.clear();
  store.faceIndex.clear();
  store.fonts.clear();
  store.defaultFont = 0;
  if (store.ttfReady) TTF_Quit();
  store.ttfReady = false;
  // The font files found stay known for the process (like their mappings),
  // so a kit started again does not ask fontconfig again.
  if (store.fontconfigStarted) ForgetFontFiles();
  store.fontconfigStarted = false;
}

}  // namespace detail

int CreateFont(const char* face, int size, int /*thickness*/, int type, int /*charset*/, int edgeSize, int italic,
               int reuseHandle) {
  detail::FontStore& store = detail::Store();
  if (size <= 0 || size > 512) return -1;
  const int edge = type == kFontAntialiasedEdge ? (edgeSize < 0 ? detail::kDefaultEdgeSize : std::min(edgeSize, 16)) : 0;
  const int faceIndex = detail::OpenFace(face != nullptr ? face : "", size, edge, italic != 0);
  if (faceIndex < 0) return -1;
  if (reuseHandle > 0 && reuseHandle <= static_cast<int>(store.fonts.size())) {
    store.fonts[static_cast<std::size_t>(reuseHandle - 1)] = {faceIndex, true};
    return reuseHandle;
  }
  store.fonts.push_back({faceIndex, true});
  return static_cast<int>(store.fonts.size());
}

int DeleteFont(int font) {
  detail::FontStore& store = detail::Store();
  if (font <= 0 || font > static_cast<int>(store.fonts.size())) return -1;
  // Handles are never given out again, so a stale handle stays harmless. The
  // face and its rendered texts stay for other fonts of the same size.
  store.fonts[static_cast<std::size_t>(font - 1)].alive = false;
  return 0;
}

int MeasureText(const char* text, int length, int font, int /*vertical*/) {
  if (text == nullptr) return 0;
  std::string_view bytes(text);
  if (length >= 0 && static_cast<std::size_t>(length) < bytes.size()) bytes = bytes.substr(0, static_cast<std::size_t>(length));
  return detail::MeasureTextWidth(font, bytes);
}

}  // namespace kit
