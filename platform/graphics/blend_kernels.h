// The renderer's inner loops that mix a picture's pixels into the back
// buffer: a constant blend, a blend by each pixel's own alpha, and the
// colour key's choice. Each is built twice: a portable loop, and an SSE2
// one (every x86-64 processor has SSE2); which one the renderer draws with
// is chosen when compiling, and both give the same pixels, bit for bit.
// Pixels are 0xAARRGGBB; x / 255 is rounded to nearest throughout.
#pragma once

#include <cstdint>

namespace kit::detail::blend {

// out = src * alpha + dst * (255 - alpha), every byte (the alpha byte too);
// out may be dst.
void ConstPortable(std::uint32_t* out, const std::uint32_t* dst, const std::uint32_t* src, int count,
                   std::uint32_t alpha);
// dst = colour * alpha + dst * (255 - alpha), every byte: a translucent fill.
void ConstColourPortable(std::uint32_t* dst, int count, std::uint32_t colour, std::uint32_t alpha);
// Each source pixel by its own alpha times alpha / 255: fully transparent
// ones leave dst as it is, fully opaque ones replace it (their alpha byte
// with them), the rest blend their colour (alpha byte 0).
void PerPixelPortable(std::uint32_t* dst, const std::uint32_t* src, int count, std::uint32_t alpha);
// dst = chosen where key has a non-zero alpha byte; chosen may be key.
void KeyedPortable(std::uint32_t* dst, const std::uint32_t* chosen, const std::uint32_t* key, int count);

#if defined(__SSE2__)
#define VELMARIA_BLEND_SSE2 1
void ConstSse2(std::uint32_t* out, const std::uint32_t* dst, const std::uint32_t* src, int count,
               std::uint32_t alpha);
void ConstColourSse2(std::uint32_t* dst, int count, std::uint32_t colour, std::uint32_t alpha);
void PerPixelSse2(std::uint32_t* dst, const std::uint32_t* src, int count, std::uint32_t alpha);
void KeyedSse2(std::uint32_t* dst, const std::uint32_t* chosen, const std::uint32_t* key, int count);
#endif

// The constant and per-pixel blends once more, eight pixels at a time, for
// processors with AVX2, chosen when the program runs.
#if defined(VELMARIA_BLEND_SSE2) && defined(__x86_64__) && defined(__GNUC__)
#define VELMARIA_BLEND_AVX2 1
bool HasAvx2();
void ConstAvx2(std::uint32_t* out, const std::uint32_t* dst, const std::uint32_t* src, int count,
               std::uint32_t alpha);
void ConstColourAvx2(std::uint32_t* dst, int count, std::uint32_t colour, std::uint32_t alpha);
void PerPixelAvx2(std::uint32_t* dst, const std::uint32_t* src, int count, std::uint32_t alpha);
#endif

// The ones the renderer uses.
inline void Const(std::uint32_t* out, const std::uint32_t* dst, const std::uint32_t* src, int count,
                  std::uint32_t alpha) {
#if defined(VELMARIA_BLEND_AVX2)
  if (HasAvx2()) {
    ConstAvx2(out, dst, src, count, alpha);
    return;
  }
#endif
#if defined(VELMARIA_BLEND_SSE2)
  ConstSse2(out, dst, src, count, alpha);
#else
  ConstPortable(out, dst, src, count, alpha);
#endif
}
inline void ConstColour(std::uint32_t* dst, int count, std::uint32_t colour, std::uint32_t alpha) {
#if defined(VELMARIA_BLEND_AVX2)
  if (HasAvx2()) {
    ConstColourAvx2(dst, count, colour, alpha);
    return;
  }
#endif
#if defined(VELMARIA_BLEND_SSE2)
  ConstColourSse2(dst, count, colour, alpha);
#else
  ConstColourPortable(dst, count, colour, alpha);
#endif
}
inline void PerPixel(std::uint32_t* dst, const std::uint32_t* src, int count, std::uint32_t alpha) {
#if defined(VELMARIA_BLEND_AVX2)
  if (HasAvx2()) {
    PerPixelAvx2(dst, src, count, alpha);
    return;
  }
#endif
#if defined(VELMARIA_BLEND_SSE2)
  PerPixelSse2(dst, src, count, alpha);
#else
  PerPixelPortable(dst, src, count, alpha);
#endif
}
inline void Keyed(std::uint32_t* dst, const std::uint32_t* chosen, const std::uint32_t* key, int count) {
#if defined(VELMARIA_BLEND_SSE2)
  KeyedSse2(dst, chosen, key, count);
#else
  KeyedPortable(dst, chosen, key, count);
#endif
}

}  // namespace kit::detail::blend
