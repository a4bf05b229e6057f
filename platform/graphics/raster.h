// The kit's software renderer: pictures, rectangles and text bitmaps drawn
// into a 32-bit back buffer with the kit's rules (exclusive right and bottom
// edges, nearest-neighbour scaling, colour key, blending and brightness).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kit::detail {

// A picture in memory, in one of two forms. Pixel art (a paletted file) keeps
// one byte a pixel, an index into its palette of at most 256 colours;
// anything else (photographs, rendered text) keeps its 0xAARRGGBB pixels.
// Colours are not premultiplied. Keyed and transparent pixels (palette
// entries) have alpha 0 and keep their colour, so a picture drawn without
// transparency shows them.
struct Bitmap {
  enum class AlphaKind : std::uint8_t {
    Opaque,   // every pixel has alpha 255
    Keyed,    // alpha is 0 or 255 only
    Partial,  // some pixels are partly transparent
  };
  struct Run {  // pixels start <= x < end of a row that have alpha 255
    std::uint16_t start;
    std::uint16_t end;
  };

  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;   // true colour: width * height pixels
  std::vector<std::uint8_t> indices;   // paletted: width * height indices ...
  std::vector<std::uint32_t> palette;  // ... into these colours
  AlphaKind alphaKind = AlphaKind::Opaque;
  // Keyed bitmaps: the opaque runs of row y are runs[rowRuns[y]] up to
  // runs[rowRuns[y + 1]].
  std::vector<Run> runs;
  std::vector<std::uint32_t> rowRuns;
  // Names these pixels for the run: set anew by every Analyse, never
  // repeated, 0 until then. Scaled renditions kept between frames are
  // told apart by it.
  std::uint64_t serial = 0;

  bool Paletted() const { return !palette.empty(); }
  std::uint32_t At(int x, int y) const {
    const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    return Paletted() ? palette[indices[i]] : pixels[i];
  }
  // Bytes held by the pixels, the palette and the runs.
  std::size_t Bytes() const;

  // Classifies the alpha values of the pixels in use and builds the runs;
  // call after the pixels are final.
  void Analyse();

 private:
  bool AnalyseSimplePalette();
};

// The back buffer: 0x00RRGGBB, row after row.
struct Surface {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
};

// How a draw is blended: alpha 255 is opaque; brightness multiplies each
// channel by value / 255.
struct DrawStyle {
  int alpha = 255;
  int brightnessR = 255;
  int brightnessG = 255;
  int brightnessB = 255;

  bool Tinted() const { return brightnessR != 255 || brightnessG != 255 || brightnessB != 255; }
};

void FillSurface(Surface& surface, std::uint32_t colour);
// FillSurface, leaving out the pixels that the bitmap drawn next over
// x1 <= x < x2, y1 <= y < y2 (scaled, unmirrored, at full alpha) paints
// opaquely: a clear under a picture clears only what shows of it.
void FillSurfaceAround(Surface& surface, std::uint32_t colour, const Bitmap& bitmap, int x1, int y1, int x2, int y2,
                       bool transparent);
void FillRect(Surface& surface, int x1, int y1, int x2, int y2, std::uint32_t colour, const DrawStyle& style);
// The one-pixel border of x1 <= x < x2, y1 <= y < y2.
void OutlineRect(Surface& surface, int x1, int y1, int x2, int y2, std::uint32_t colour,
                 const DrawStyle& style);
// The bitmap at natural size with its top-left corner at (x, y).
void BlitBitmap(Surface& surface, const Bitmap& bitmap, int x, int y, bool transparent, const DrawStyle& style);
// The bitmap stretched over x1 <= x < x2, y1 <= y < y2, sampling the source
// pixel under each destination pixel's centre.
void BlitBitmapScaled(Surface& surface, const Bitmap& bitmap, int x1, int y1, int x2, int y2, bool mirrored,
                      bool transparent, const DrawStyle& style);
// A frame was presented. A scaled draw made again within half a second (30
// frames) gets a rendition (the picture scaled to its size, pixel art still
// one byte a pixel), kept until 30 frames pass without drawing it, and later
// frames copy from it instead of sampling the picture again.
void ScaledRenditionsFrameDone();
// Drops every rendition and every draw remembered (the kit starts anew).
void ForgetScaledRenditions();
// The bytes the kept renditions hold, for tests and benchmarks.
std::size_t ScaledRenditionBytes();
// The bitmap scaled and turned by angle (radians) about its centre, placed
// with that centre at (centreX, centreY).
void BlitBitmapRotated(Surface& surface, const Bitmap& bitmap, double centreX, double centreY, double scale,
                       double angle, bool mirrored, bool transparent, const DrawStyle& style);

}  // namespace kit::detail
