#include "platform/graphics/raster.h"

#include "platform/graphics/blend_kernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <utility>

namespace kit::detail {
namespace {

// The source pixel under the centre of the drawn pixel `offset` when
// `sourceSize` pixels are stretched over `drawnSize`.
int SampleAt(long long offset, int sourceSize, int drawnSize) {
  return static_cast<int>(((2 * offset + 1) * sourceSize) / (2LL * drawnSize));
}

// x / 255 rounded to nearest, exact for 0 <= x <= 65280 + 128.
inline std::uint32_t Div255(std::uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// Scratch rows reused by every draw (the renderer runs on the game thread).
struct Scratch {
  std::vector<std::uint32_t> gathered;
  std::vector<std::uint32_t> tinted;
  std::vector<std::uint32_t> blended;
  std::vector<std::uint32_t> expanded;
  std::vector<std::uint32_t> palette;
  std::vector<int> columnMap;
  std::vector<std::pair<int, int>> spans;
};
Scratch& Rows() {
  static Scratch scratch;
  return scratch;
}

std::uint32_t* Ensure(std::vector<std::uint32_t>& row, int count) {
  if (static_cast<int>(row.size()) < count) row.resize(static_cast<std::size_t>(count));
  return row.data();
}

// The inner loops are built twice, for AVX2 and for any x86-64, and the
// loader picks the one the processor runs.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
#define VELMARIA_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VELMARIA_VECTOR_CLONES
#endif

void BlendConstTo(std::uint32_t* out, const std::uint32_t* dst, const std::uint32_t* src, int count,
                  std::uint32_t alpha) {
  blend::Const(out, dst, src, count, alpha);
}

void BlendConst(std::uint32_t* dst, const std::uint32_t* src, int count, std::uint32_t alpha) {
  blend::Const(dst, dst, src, count, alpha);
}

// dst = src where the source pixel is not transparent.
void SelectKeyed(std::uint32_t* dst, const std::uint32_t* src, int count) { blend::Keyed(dst, src, src, count); }

// dst = chosen where the key pixel is not transparent.
void SelectKeyedFrom(std::uint32_t* dst, const std::uint32_t* chosen, const std::uint32_t* key, int count) {
  blend::Keyed(dst, chosen, key, count);
}

// out[i] = row[columns[i]]: one scaled row of a picture.
VELMARIA_VECTOR_CLONES
void Gather(std::uint32_t* __restrict out, const std::uint32_t* __restrict row, const int* __restrict columns,
            int count) {
  for (int i = 0; i < count; ++i) out[i] = row[columns[i]];
}

// Each pixel blended by its own alpha times the draw's alpha.
void BlendPerPixel(std::uint32_t* dst, const std::uint32_t* src, int count, std::uint32_t alpha) {
  blend::PerPixel(dst, src, count, alpha);
}

// Multiplies the colour channels by the style's brightness, keeping alpha.
void TintTo(std::uint32_t* out, const std::uint32_t* src, int count, const DrawStyle& style) {
  const std::uint32_t br = static_cast<std::uint32_t>(style.brightnessR);
  const std::uint32_t bg = static_cast<std::uint32_t>(style.brightnessG);
  const std::uint32_t bb = static_cast<std::uint32_t>(style.brightnessB);
  for (int i = 0; i < count; ++i) {
    const std::uint32_t s = src[i];
    out[i] = (s & 0xFF000000u) | (Div255(((s >> 16) & 255) * br) << 16) | (Div255(((s >> 8) & 255) * bg) << 8) |
             Div255((s & 255) * bb);
  }
}

const std::uint32_t* Tint(const std::uint32_t* src, int count, const DrawStyle& style) {
  std::uint32_t* out = Ensure(Rows().tinted, count);
  TintTo(out, src, count, style);
  return out;
}

// out[i] = palette[indices[i]]: a row of pixel art in colour.
VELMARIA_VECTOR_CLONES
void Expand(std::uint32_t* __restrict out, const std::uint8_t* __restrict indices,
            const std::uint32_t* __restrict palette, int count) {
  for (int i = 0; i < count; ++i) out[i] = palette[indices[i]];
}

// out[i] = palette[row[columns[i]]]: one scaled row of pixel art.
VELMARIA_VECTOR_CLONES
void GatherPaletted(std::uint32_t* __restrict out, const std::uint8_t* __restrict row,
                    const int* __restrict columns, const std::uint32_t* __restrict palette, int count) {
  for (int i = 0; i < count; ++i) out[i] = palette[row[columns[i]]];
}

// Where one draw takes its colours from. A paletted picture's palette is
// tinted once for the whole draw; a true-colour picture's spans are tinted
// as they are read.
class Source {
 public:
  Source(const Bitmap& bitmap, const DrawStyle& style) : bitmap_(bitmap), style_(style) {
    if (bitmap.Paletted()) {
      palette_ = bitmap.palette.data();
      if (style.Tinted()) {
        const int colours = static_cast<int>(bitmap.palette.size());
        std::uint32_t* tinted = Ensure(Rows().palette, colours);
        TintTo(tinted, palette_, colours, style);
        palette_ = tinted;
      }
    }
  }

  // Pixels sx <= x < sx + count of row sy, in the draw's colours, written
  // to out.
  void SpanTo(std::uint32_t* out, int sy, int sx, int count) const {
    const std::size_t offset = static_cast<std::size_t>(sy) * static_cast<std::size_t>(bitmap_.width) +
                               static_cast<std::size_t>(sx);
    if (palette_ != nullptr) {
      Expand(out, bitmap_.indices.data() + offset, palette_, count);
    } else if (style_.Tinted()) {
      TintTo(out, bitmap_.pixels.data() + offset, count, style_);
    } else {
      std::memcpy(out, bitmap_.pixels.data() + offset, static_cast<std::size_t>(count) * 4);
    }
  }

  // Pixels sx <= x < sx + count of row sy, in the draw's colours.
  const std::uint32_t* Span(int sy, int sx, int count) const {
    const std::size_t offset = static_cast<std::size_t>(sy) * static_cast<std::size_t>(bitmap_.width) +
                               static_cast<std::size_t>(sx);
    if (palette_ != nullptr) {
      std::uint32_t* out = Ensure(Rows().expanded, count);
      Expand(out, bitmap_.indices.data() + offset, palette_, count);
      return out;
    }
    const std::uint32_t* span = bitmap_.pixels.data() + offset;
    return style_.Tinted() ? Tint(span, count, style_) : span;
  }

  // Row sy sampled at the given columns into out, in the draw's colours.
  void Gathered(std::uint32_t* out, int sy, const int* columns, int count) const {
    const std::size_t offset = static_cast<std::size_t>(sy) * static_cast<std::size_t>(bitmap_.width);
    if (palette_ != nullptr) {
      GatherPaletted(out, bitmap_.indices.data() + offset, columns, palette_, count);
      return;
    }
    Gather(out, bitmap_.pixels.data() + offset, columns, count);
    if (style_.Tinted()) TintTo(out, out, count, style_);
  }

  // One pixel, in the draw's colours.
  std::uint32_t Pixel(int x, int y) const {
    const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap_.width) +
                          static_cast<std::size_t>(x);
    if (palette_ != nullptr) return palette_[bitmap_.indices[i]];
    std::uint32_t pixel = bitmap_.pixels[i];
    if (style_.Tinted()) TintTo(&pixel, &pixel, 1, style_);
    return pixel;
  }

 private:
  const Bitmap& bitmap_;
  const DrawStyle& style_;
  const std::uint32_t* palette_ = nullptr;
};

std::uint32_t TintColour(std::uint32_t colour, const DrawStyle& style) {
  if (!style.Tinted()) return colour;
  const std::uint32_t r = Div255(((colour >> 16) & 255) * static_cast<std::uint32_t>(style.brightnessR));
  const std::uint32_t g = Div255(((colour >> 8) & 255) * static_cast<std::uint32_t>(style.brightnessG));
  const std::uint32_t b = Div255((colour & 255) * static_cast<std::uint32_t>(style.brightnessB));
  return (r << 16) | (g << 8) | b;
}

// Whether CompositeSpan with these rules copies the source as it is, so a
// draw may write its source pixels straight into the destination.
bool PlainCopy(Bitmap::AlphaKind kind, bool transparent, int alpha) {
  return alpha >= 255 && (!transparent || kind == Bitmap::AlphaKind::Opaque);
}

// Puts count source pixels (already tinted) onto dst by the draw's rules.
void CompositeSpan(std::uint32_t* dst, const std::uint32_t* src, int count, Bitmap::AlphaKind kind,
                   bool transparent, int alpha) {
  if (count <= 0 || alpha <= 0) return;
  const std::uint32_t a = static_cast<std::uint32_t>(std::min(alpha, 255));
  if (!transparent || kind == Bitmap::AlphaKind::Opaque) {
    if (a == 255) {
      std::memcpy(dst, src, static_cast<std::size_t>(count) * 4);
    } else {
      BlendConst(dst, src, count, a);
    }
    return;
  }
  if (kind == Bitmap::AlphaKind::Keyed) {
    if (a == 255) {
      SelectKeyed(dst, src, count);
    } else {
      std::uint32_t* blended = Ensure(Rows().blended, count);
      BlendConstTo(blended, dst, src, count, a);
      SelectKeyedFrom(dst, blended, src, count);
    }
    return;
  }
  BlendPerPixel(dst, src, count, a);
}

// Scaled renditions: a picture drawn scaled the same way again within half
// a second (a title behind a menu, the portraits and sprites of a battle, the
// pictures of a title's animation in turn) is sampled once into a picture of
// its drawn size, and then drawn from that at natural size. A picture drawn
// scaled once costs nothing extra; a rendition not drawn for half a second
// is dropped. Pixel art keeps its renditions as pixel art, one byte a pixel.
struct RenditionKey {
  std::uint64_t serial;
  int width, height;
  bool mirrored;
  int brightnessR, brightnessG, brightnessB;
  bool operator==(const RenditionKey&) const = default;
};
struct Rendition {
  RenditionKey key;
  Bitmap picture;
  std::uint64_t lastDrawn;  // the frame that drew it last
};
struct RecentDraw {
  RenditionKey key;
  std::uint64_t frame;
};
struct Renditions {
  std::vector<Rendition> kept;
  std::vector<RecentDraw> recent;  // scaled draws without a rendition, and when
  std::uint64_t frame = 0;          // counts presented frames
  std::size_t bytes = 0;
};
Renditions& KeptRenditions() {
  static Renditions renditions;
  return renditions;
}
// Bounds of what renditions may hold: a 640 x 480 true-colour screen's
// worth for one, four for all.
constexpr std::size_t kLargestRendition = 640 * 480 * 4;
constexpr std::size_t kRenditionBudget = 4 * kLargestRendition;
// Frames a draw is remembered for, and a rendition kept without being drawn:
// half a second, longer than a title's animation takes to come round, short
// enough that a scene's renditions are gone soon after it ends.
constexpr std::uint64_t kRecurrenceFrames = 30;

// The bytes a rendition of the bitmap at width x height holds.
std::size_t RenditionBytes(const Bitmap& bitmap, int width, int height) {
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  return bitmap.Paletted() ? pixels + bitmap.palette.size() * 4 : pixels * 4;
}

// The picture scaled to width x height (mirrored when asked), in the
// style's brightness, with the source's kind of alpha: pixel art as indices
// into its palette tinted, anything else in colour.
Bitmap MakeRendition(const Bitmap& bitmap, int width, int height, bool mirrored, const DrawStyle& style) {
  Bitmap picture;
  picture.width = width;
  picture.height = height;
  std::vector<int> columns(static_cast<std::size_t>(width));
  for (int i = 0; i < width; ++i) {
    int sx = SampleAt(i, bitmap.width, width);
    if (mirrored) sx = bitmap.width - 1 - sx;
    columns[static_cast<std::size_t>(i)] = sx;
  }
  if (bitmap.Paletted()) {
    picture.indices.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    picture.palette = bitmap.palette;
    if (style.Tinted()) {
      // Alpha stays as it was: the tint changes colours only.
      TintTo(picture.palette.data(), picture.palette.data(), static_cast<int>(picture.palette.size()), style);
    }
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* row =
          bitmap.indices.data() + static_cast<std::size_t>(SampleAt(y, bitmap.height, height)) *
                                      static_cast<std::size_t>(bitmap.width);
      std::uint8_t* out = picture.indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
      for (int x = 0; x < width; ++x) out[x] = row[columns[static_cast<std::size_t>(x)]];
    }
  } else {
    picture.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const Source source(bitmap, style);
    for (int y = 0; y < height; ++y) {
      const int sy = SampleAt(y, bitmap.height, height);
      source.Gathered(picture.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width), sy,
                      columns.data(), width);
    }
  }
  picture.Analyse();
  // Drawn by the source's rules: sampling may leave out every transparent
  // or partly transparent pixel, but the draw must treat the rendition as
  // it treats the picture.
  picture.alphaKind = bitmap.alphaKind;
  if (picture.alphaKind != Bitmap::AlphaKind::Keyed) {
    picture.runs = {};
    picture.rowRuns = {};
  }
  return picture;
}

// The kept rendition for this draw, made now when the draw repeats one of
// the last half second; nullptr when it is drawn from the picture itself.
const Bitmap* RenditionFor(const Bitmap& bitmap, int width, int height, bool mirrored, const DrawStyle& style) {
  if (bitmap.serial == 0 || width > 65535) return nullptr;
  const std::size_t bytes = RenditionBytes(bitmap, width, height);
  if (bytes > kLargestRendition) return nullptr;
  Renditions& renditions = KeptRenditions();
  const RenditionKey key{bitmap.serial, width, height, mirrored, style.brightnessR, style.brightnessG,
                         style.brightnessB};
  for (Rendition& rendition : renditions.kept) {
    if (rendition.key == key) {
      rendition.lastDrawn = renditions.frame;
      return &rendition.picture;
    }
  }
  auto& recent = renditions.recent;
  const auto seen = std::find_if(recent.begin(), recent.end(), [&key](const RecentDraw& d) { return d.key == key; });
  if (seen == recent.end() || seen->frame == renditions.frame || renditions.bytes + bytes > kRenditionBudget) {
    if (seen != recent.end()) {
      seen->frame = renditions.frame;
    } else if (recent.size() < 4096) {  // (a program that never presents a frame)
      recent.push_back({key, renditions.frame});
    }
    return nullptr;
  }
  recent.erase(seen);
  renditions.kept.push_back({key, MakeRendition(bitmap, width, height, mirrored, style), renditions.frame});
  renditions.bytes += bytes;
  return &renditions.kept.back().picture;
}

}  // namespace

void ScaledRenditionsFrameDone() {
  Renditions& renditions = KeptRenditions();
  const std::uint64_t frame = renditions.frame;
  std::erase_if(renditions.kept, [&renditions, frame](const Rendition& rendition) {
    if (frame - rendition.lastDrawn < kRecurrenceFrames) return false;
    renditions.bytes -= RenditionBytes(rendition.picture, rendition.picture.width, rendition.picture.height);
    return true;
  });
  std::erase_if(renditions.recent,
                [frame](const RecentDraw& draw) { return frame - draw.frame >= kRecurrenceFrames; });
  ++renditions.frame;
}

void ForgetScaledRenditions() { KeptRenditions() = Renditions(); }

std::size_t ScaledRenditionBytes() { return KeptRenditions().bytes; }

std::size_t Bitmap::Bytes() const {
  return pixels.capacity() * sizeof(std::uint32_t) + indices.capacity() + palette.capacity() * sizeof(std::uint32_t) +
         runs.capacity() * sizeof(Run) + rowRuns.capacity() * sizeof(std::uint32_t);
}

namespace {

// The first x, from <= x < end, where row[x] == value is `equal`; end when
// there is none. Sixteen bytes a step where SSE2 is there.
int FindIndex(const std::uint8_t* row, int from, int end, std::uint8_t value, bool equal) {
  int x = from;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(static_cast<char>(value));
  const int flip = equal ? 0 : 0xFFFF;
  for (; x + 16 <= end; x += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    const int found = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)) ^ flip;
    if (found != 0) return x + __builtin_ctz(static_cast<unsigned>(found));
  }
#endif
  while (x < end && (row[x] == value) != equal) ++x;
  return x;
}

}  // namespace

// Pixel art with one transparent colour and no partly transparent one (the
// usual case): its runs are the stretches without that index, found sixteen
// indices a step, and whether it is keyed at all follows from them. False
// when the palette is of another kind.
bool Bitmap::AnalyseSimplePalette() {
  int transparentIndex = -1;
  for (std::size_t i = 0; i < palette.size() && i < 256; ++i) {
    const std::uint32_t a = palette[i] >> 24;
    if (a != 0 && a != 255) return false;
    if (a == 0) {
      if (transparentIndex >= 0) return false;
      transparentIndex = static_cast<int>(i);
    }
  }
  runs.clear();
  rowRuns.clear();
  alphaKind = AlphaKind::Opaque;
  if (transparentIndex < 0) {
    runs.shrink_to_fit();
    rowRuns.shrink_to_fit();
    return true;
  }
  const auto key = static_cast<std::uint8_t>(transparentIndex);
  rowRuns.reserve(static_cast<std::size_t>(height) + 1);
  std::size_t opaquePixels = 0;
  for (int y = 0; y < height; ++y) {
    rowRuns.push_back(static_cast<std::uint32_t>(runs.size()));
    const std::uint8_t* row = indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    int x = 0;
    while (x < width) {
      const int start = FindIndex(row, x, width, key, false);
      x = FindIndex(row, start, width, key, true);
      if (x > start) {
        runs.push_back({static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(x)});
        opaquePixels += static_cast<std::size_t>(x - start);
      }
    }
  }
  rowRuns.push_back(static_cast<std::uint32_t>(runs.size()));
  if (opaquePixels == static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    runs = {};
    rowRuns = {};
    return true;
  }
  alphaKind = AlphaKind::Keyed;
  runs.shrink_to_fit();
  return true;
}

void Bitmap::Analyse() {
  static std::atomic<std::uint64_t> lastSerial{0};
  serial = ++lastSerial;
  if (Paletted() && AnalyseSimplePalette()) return;
  bool anyTransparent = false;
  bool anyPartial = false;
  auto classify = [&](std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    if (a == 0) {
      anyTransparent = true;
    } else if (a != 255) {
      anyPartial = true;
    }
  };
  if (Paletted()) {
    // Only the colours the picture uses count: each index's kind of alpha
    // (1 transparent, 2 partial), gathered over the picture.
    std::uint8_t kindOf[256] = {};
    for (std::size_t i = 0; i < palette.size() && i < 256; ++i) {
      const std::uint32_t a = palette[i] >> 24;
      kindOf[i] = a == 0 ? 1 : a != 255 ? 2 : 0;
    }
    std::uint8_t kinds = 0;
    for (std::uint8_t index : indices) kinds |= kindOf[index];
    anyTransparent = (kinds & 1) != 0;
    anyPartial = (kinds & 2) != 0;
  } else {
    for (std::uint32_t p : pixels) {
      classify(p);
      if (anyPartial) break;
    }
  }
  alphaKind = anyPartial ? AlphaKind::Partial : anyTransparent ? AlphaKind::Keyed : AlphaKind::Opaque;
  runs.clear();
  rowRuns.clear();
  if (alphaKind != AlphaKind::Keyed) {
    runs.shrink_to_fit();
    rowRuns.shrink_to_fit();
    return;
  }
  rowRuns.reserve(static_cast<std::size_t>(height) + 1);
  // The rows are scanned in their own form: a paletted row by whether each
  // index names an opaque colour.
  bool opaqueIndex[256] = {};
  for (std::size_t i = 0; i < palette.size() && i < 256; ++i) opaqueIndex[i] = (palette[i] >> 24) != 0;
  auto addRuns = [this](const auto* row, auto opaque) {
    int x = 0;
    while (x < width) {
      while (x < width && !opaque(row[x])) ++x;
      const int start = x;
      while (x < width && opaque(row[x])) ++x;
      if (x > start) runs.push_back({static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(x)});
    }
  };
  for (int y = 0; y < height; ++y) {
    rowRuns.push_back(static_cast<std::uint32_t>(runs.size()));
    const std::size_t rowStart = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    if (Paletted()) {
      addRuns(indices.data() + rowStart, [&opaqueIndex](std::uint8_t index) { return opaqueIndex[index]; });
    } else {
      addRuns(pixels.data() + rowStart, [](std::uint32_t pixel) { return (pixel >> 24) != 0; });
    }
  }
  rowRuns.push_back(static_cast<std::uint32_t>(runs.size()));
  runs.shrink_to_fit();
}

void FillSurface(Surface& surface, std::uint32_t colour) {
  std::fill(surface.pixels, surface.pixels + static_cast<std::size_t>(surface.width) * surface.height, colour);
}

void FillSurfaceAround(Surface& surface, std::uint32_t colour, const Bitmap& bitmap, int x1, int y1, int x2, int y2,
                       bool transparent) {
  const int width = x2 - x1;
  const int height = y2 - y1;
  const bool wholeRect = !transparent || bitmap.alphaKind == Bitmap::AlphaKind::Opaque;
  const bool byRuns = transparent && bitmap.alphaKind == Bitmap::AlphaKind::Keyed && !bitmap.runs.empty();
  if (width <= 0 || height <= 0 || bitmap.width <= 0 || bitmap.height <= 0 || (!wholeRect && !byRuns)) {
    FillSurface(surface, colour);
    return;
  }
  const int xa = std::clamp(x1, 0, surface.width);
  const int xb = std::clamp(x2, xa, surface.width);
  const int ya = std::clamp(y1, 0, surface.height);
  const int yb = std::clamp(y2, ya, surface.height);
  // The source column under every destination column, as the draw takes it.
  std::vector<int>& columns = Rows().columnMap;
  columns.resize(static_cast<std::size_t>(xb - xa));
  for (int x = xa; x < xb; ++x) {
    columns[static_cast<std::size_t>(x - xa)] = SampleAt(x - x1, bitmap.width, width);
  }
  for (int y = 0; y < surface.height; ++y) {
    std::uint32_t* row = surface.pixels + static_cast<std::size_t>(y) * surface.width;
    if (y < ya || y >= yb || xa == xb) {
      std::fill(row, row + surface.width, colour);
      continue;
    }
    std::fill(row, row + xa, colour);
    std::fill(row + xb, row + surface.width, colour);
    if (wholeRect) continue;
    // Between the destination spans of the row's opaque runs.
    const int sy = SampleAt(y - y1, bitmap.height, height);
    int cleared = 0;  // columns before this are done
    const int count = xb - xa;
    for (std::uint32_t r = bitmap.rowRuns[sy]; r < bitmap.rowRuns[sy + 1]; ++r) {
      const int first = static_cast<int>(
          std::lower_bound(columns.begin(), columns.end(), bitmap.runs[r].start) - columns.begin());
      const int last = static_cast<int>(
          std::lower_bound(columns.begin() + first, columns.end(), bitmap.runs[r].end) - columns.begin());
      if (first >= last) continue;
      if (first > cleared) std::fill(row + xa + cleared, row + xa + first, colour);
      cleared = std::max(cleared, last);
    }
    if (cleared < count) std::fill(row + xa + cleared, row + xb, colour);
  }
}

void FillRect(Surface& surface, int x1, int y1, int x2, int y2, std::uint32_t colour, const DrawStyle& style) {
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, surface.width);
  y2 = std::min(y2, surface.height);
  if (x1 >= x2 || y1 >= y2 || style.alpha <= 0) return;
  colour = TintColour(colour, style) | 0xFF000000u;
  const int count = x2 - x1;
  if (style.alpha >= 255) {
    for (int y = y1; y < y2; ++y) {
      std::uint32_t* row = surface.pixels + static_cast<std::size_t>(y) * surface.width + x1;
      std::fill(row, row + count, colour);
    }
    return;
  }
  for (int y = y1; y < y2; ++y) {
    blend::ConstColour(surface.pixels + static_cast<std::size_t>(y) * surface.width + x1, count, colour,
                       static_cast<std::uint32_t>(style.alpha));
  }
}

void OutlineRect(Surface& surface, int x1, int y1, int x2, int y2, std::uint32_t colour,
                 const DrawStyle& style) {
  if (x1 >= x2 || y1 >= y2) return;
  FillRect(surface, x1, y1, x2, y1 + 1, colour, style);
  if (y2 - 1 > y1) FillRect(surface, x1, y2 - 1, x2, y2, colour, style);
  FillRect(surface, x1, y1 + 1, x1 + 1, y2 - 1, colour, style);
  if (x2 - 1 > x1) FillRect(surface, x2 - 1, y1 + 1, x2, y2 - 1, colour, style);
}

void BlitBitmap(Surface& surface, const Bitmap& bitmap, int x, int y, bool transparent, const DrawStyle& style) {
  const int xa = std::max(x, 0);
  const int xb = std::min(x + bitmap.width, surface.width);
  const int ya = std::max(y, 0);
  const int yb = std::min(y + bitmap.height, surface.height);
  if (xa >= xb || ya >= yb || style.alpha <= 0) return;
  const Source source(bitmap, style);
  const bool useRuns = transparent && bitmap.alphaKind == Bitmap::AlphaKind::Keyed && !bitmap.runs.empty();
  const bool plain = PlainCopy(bitmap.alphaKind, transparent, style.alpha);
  const bool plainRuns = PlainCopy(Bitmap::AlphaKind::Opaque, true, style.alpha);
  for (int dy = ya; dy < yb; ++dy) {
    const int sy = dy - y;
    std::uint32_t* target = surface.pixels + static_cast<std::size_t>(dy) * surface.width;
    if (useRuns) {
      // Only the opaque runs of the row, each an opaque span.
      for (std::uint32_t r = bitmap.rowRuns[sy]; r < bitmap.rowRuns[sy + 1]; ++r) {
        const int start = std::max<int>(bitmap.runs[r].start + x, xa);
        const int end = std::min<int>(bitmap.runs[r].end + x, xb);
        if (start >= end) continue;
        if (plainRuns) {
          source.SpanTo(target + start, sy, start - x, end - start);
        } else {
          CompositeSpan(target + start, source.Span(sy, start - x, end - start), end - start,
                        Bitmap::AlphaKind::Opaque, true, style.alpha);
        }
      }
      continue;
    }
    if (plain) {
      source.SpanTo(target + xa, sy, xa - x, xb - xa);
    } else {
      CompositeSpan(target + xa, source.Span(sy, xa - x, xb - xa), xb - xa, bitmap.alphaKind, transparent,
                    style.alpha);
    }
  }
}

void BlitBitmapScaled(Surface& surface, const Bitmap& bitmap, int x1, int y1, int x2, int y2, bool mirrored,
                      bool transparent, const DrawStyle& style) {
  const int width = x2 - x1;
  const int height = y2 - y1;
  if (width <= 0 || height <= 0 || bitmap.width <= 0 || bitmap.height <= 0 || style.alpha <= 0) return;
  if (width == bitmap.width && height == bitmap.height && !mirrored) {
    BlitBitmap(surface, bitmap, x1, y1, transparent, style);
    return;
  }
  const int xa = std::max(x1, 0);
  const int xb = std::min(x2, surface.width);
  const int ya = std::max(y1, 0);
  const int yb = std::min(y2, surface.height);
  if (xa >= xb || ya >= yb) return;
  const int count = xb - xa;
  if (const Bitmap* rendition = RenditionFor(bitmap, width, height, mirrored, style)) {
    DrawStyle plain;  // the rendition holds the brightness already
    plain.alpha = style.alpha;
    BlitBitmap(surface, *rendition, x1, y1, transparent, plain);
    return;
  }

  // The source column under the centre of every destination column.
  std::vector<int>& columns = Rows().columnMap;
  columns.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const long long offset = xa - x1 + i;
    int sx = SampleAt(offset, bitmap.width, width);
    if (mirrored) sx = bitmap.width - 1 - sx;
    columns[static_cast<std::size_t>(i)] = sx;
  }
  const Source source(bitmap, style);
  std::uint32_t* gathered = Ensure(Rows().gathered, count);
  // A keyed picture drawn with transparency, unmirrored: its opaque runs
  // land on runs of destination columns (the columns only grow), and only
  // those are gathered and drawn, each an opaque span.
  const bool useRuns =
      transparent && !mirrored && bitmap.alphaKind == Bitmap::AlphaKind::Keyed && !bitmap.runs.empty();
  std::vector<std::pair<int, int>>& spans = Rows().spans;
  // A draw that copies its pixels as they are samples each source row
  // straight into the destination, and a row drawn again (a picture drawn
  // larger) copies the destination row above it.
  const bool plain = PlainCopy(useRuns ? Bitmap::AlphaKind::Opaque : bitmap.alphaKind, transparent, style.alpha);
  int gatheredRow = -1;
  for (int dy = ya; dy < yb; ++dy) {
    const int sy = SampleAt(dy - y1, bitmap.height, height);
    std::uint32_t* target = surface.pixels + static_cast<std::size_t>(dy) * surface.width + xa;
    const std::uint32_t* above = target - surface.width;
    if (!useRuns) {
      if (plain) {
        if (sy == gatheredRow) {
          std::memcpy(target, above, static_cast<std::size_t>(count) * 4);
        } else {
          source.Gathered(target, sy, columns.data(), count);
          gatheredRow = sy;
        }
        continue;
      }
      if (sy != gatheredRow) {
        source.Gathered(gathered, sy, columns.data(), count);
        gatheredRow = sy;
      }
      CompositeSpan(target, gathered, count, bitmap.alphaKind, transparent, style.alpha);
      continue;
    }
    if (sy == gatheredRow) {
      for (const auto& [first, last] : spans) {
        if (plain) {
          std::memcpy(target + first, above + first, static_cast<std::size_t>(last - first) * 4);
        } else {
          CompositeSpan(target + first, gathered + first, last - first, Bitmap::AlphaKind::Opaque, true,
                        style.alpha);
        }
      }
      continue;
    }
    spans.clear();
    for (std::uint32_t r = bitmap.rowRuns[sy]; r < bitmap.rowRuns[sy + 1]; ++r) {
      const int first = static_cast<int>(std::lower_bound(columns.begin(), columns.end(), bitmap.runs[r].start) -
                                         columns.begin());
      const int last = static_cast<int>(std::lower_bound(columns.begin() + first, columns.end(), bitmap.runs[r].end) -
                                        columns.begin());
      if (first >= last) continue;
      spans.emplace_back(first, last);
      if (plain) {
        source.Gathered(target + first, sy, columns.data() + first, last - first);
      } else {
        source.Gathered(gathered + first, sy, columns.data() + first, last - first);
        CompositeSpan(target + first, gathered + first, last - first, Bitmap::AlphaKind::Opaque, true,
                      style.alpha);
      }
    }
    gatheredRow = sy;
  }
}

void BlitBitmapRotated(Surface& surface, const Bitmap& bitmap, double centreX, double centreY, double scale,
                       double angle, bool mirrored, bool transparent, const DrawStyle& style) {
  if (!(scale > 0.0) || !std::isfinite(scale) || !std::isfinite(angle) || bitmap.width <= 0 ||
      bitmap.height <= 0) {
    return;
  }
  const double halfWidth = bitmap.width * scale / 2.0;
  const double halfHeight = bitmap.height * scale / 2.0;
  if (angle == 0.0) {
    const int x1 = static_cast<int>(std::floor(centreX - halfWidth + 0.5));
    const int y1 = static_cast<int>(std::floor(centreY - halfHeight + 0.5));
    const int x2 = x1 + static_cast<int>(std::floor(bitmap.width * scale + 0.5));
    const int y2 = y1 + static_cast<int>(std::floor(bitmap.height * scale + 0.5));
    BlitBitmapScaled(surface, bitmap, x1, y1, x2, y2, mirrored, transparent, style);
    return;
  }
  // Turned pictures: map every destination pixel of the bounding box back
  // into the picture.
  const double cosine = std::cos(angle);
  const double sine = std::sin(angle);
  const double extentX = std::abs(halfWidth * cosine) + std::abs(halfHeight * sine);
  const double extentY = std::abs(halfWidth * sine) + std::abs(halfHeight * cosine);
  const int xa = static_cast<int>(std::clamp(std::floor(centreX - extentX), 0.0, static_cast<double>(surface.width)));
  const int xb = static_cast<int>(std::clamp(std::ceil(centreX + extentX), 0.0, static_cast<double>(surface.width)));
  const int ya = static_cast<int>(std::clamp(std::floor(centreY - extentY), 0.0, static_cast<double>(surface.height)));
  const int yb = static_cast<int>(std::clamp(std::ceil(centreY + extentY), 0.0, static_cast<double>(surface.height)));
  const Source source(bitmap, style);
  for (int dy = ya; dy < yb; ++dy) {
    for (int dx = xa; dx < xb; ++dx) {
      const double px = dx + 0.5 - centreX;
      const double py = dy + 0.5 - centreY;
      const double ux = (px * cosine + py * sine) / scale + bitmap.width / 2.0;
      const double uy = (-px * sine + py * cosine) / scale + bitmap.height / 2.0;
      if (ux < 0.0 || uy < 0.0 || ux >= bitmap.width || uy >= bitmap.height) continue;
      int sx = static_cast<int>(ux);
      if (mirrored) sx = bitmap.width - 1 - sx;
      const std::uint32_t pixel = source.Pixel(sx, static_cast<int>(uy));
      CompositeSpan(surface.pixels + static_cast<std::size_t>(dy) * surface.width + dx, &pixel, 1,
                    bitmap.alphaKind, transparent, style.alpha);
    }
  }
}

}  // namespace kit::detail
