#include "platform/graphics/blend_kernels.h"

#include <cstddef>

#if defined(VELMARIA_BLEND_SSE2)
#include <emmintrin.h>
#endif
#if defined(VELMARIA_BLEND_AVX2)
#include <immintrin.h>
#endif

namespace kit::detail::blend {
namespace {

// x / 255 rounded to nearest, exact for 0 <= x <= 65280 + 128.
inline std::uint32_t Div255(std::uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

}  // namespace

// --- Portable -------------------------------------------------------------------

void ConstPortable(std::uint32_t* out, const std::uint32_t* dst, const std::uint32_t* src, int count,
                   std::uint32_t alpha) {
  auto* o = reinterpret_cast<std::uint8_t*>(out);
  const auto* d = reinterpret_cast<const std::uint8_t*>(dst);
  const auto* s = reinterpret_cast<const std::uint8_t*>(src);
  const std::uint32_t inverse = 255 - alpha;
  const int bytes = count * 4;
  for (int i = 0; i < bytes; ++i) o[i] = static_cast<std::uint8_t>(Div255(s[i] * alpha + d[i] * inverse));
}

void ConstColourPortable(std::uint32_t* dst, int count, std::uint32_t colour, std::uint32_t alpha) {
  auto* d = reinterpret_cast<std::uint8_t*>(dst);
  std::uint8_t c[4];
  for (int k = 0; k < 4; ++k) c[k] = reinterpret_cast<const std::uint8_t*>(&colour)[k];
  const std::uint32_t inverse = 255 - alpha;
  const int bytes = count * 4;
  for (int i = 0; i < bytes; ++i) d[i] = static_cast<std::uint8_t>(Div255(c[i % 4] * alpha + d[i] * inverse));
}

void PerPixelPortable(std::uint32_t* dst, const std::uint32_t* src, int count, std::uint32_t alpha) {
  for (int i = 0; i < count; ++i) {
    const std::uint32_t s = src[i];
    const std::uint32_t a = Div255((s >> 24) * alpha);
    if (a == 0) continue;
    if (a == 255) {
      dst[i] = s;
      continue;
    }
    const std::uint32_t d = dst[i];
    const std::uint32_t inverse = 255 - a;
    const std::uint32_t r = Div255(((s >> 16) & 255) * a + ((d >> 16) & 255) * inverse);
    const std::uint32_t g = Div255(((s >> 8) & 255) * a + ((d >> 8) & 255) * inverse);
    const std::uint32_t b = Div255((s & 255) * a + (d & 255) * inverse);
    dst[i] = (r << 16) | (g << 8) | b;
  }
}

void KeyedPortable(std::uint32_t* dst, const std::uint32_t* chosen, const std::uint32_t* key, int count) {
  for (int i = 0; i < count; ++i) dst[i] = (key[i] >> 24) != 0 ? chosen[i] : dst[i];
}

// --- SSE2: four pixels at a time, 16-bit lanes for the products ---------------

#if defined(VELMARIA_BLEND_SSE2)
namespace {

// y / 255 for y = x + 128, x a sum of two byte products that stays within
// 255 * 255: (y * 257) >> 16, the high half of one multiplication, which
// is (y + (y >> 8)) >> 8. WebAssembly has no high-half multiplication (the
// compiler makes two widening ones and a shuffle of it), so the page's
// build takes the shifts, which stay within 16 bits for these sums.
inline __m128i Div255Biased(__m128i y) {
#if defined(__wasm_simd128__)
  return _mm_srli_epi16(_mm_add_epi16(y, _mm_srli_epi16(y, 8)), 8);
#else
  return _mm_mulhi_epu16(y, _mm_set1_epi16(257));
#endif
}

// x / 255 rounded as Div255 does, in 16-bit lanes (x <= 255 * 255).
inline __m128i Div255x16(__m128i x) { return Div255Biased(_mm_add_epi16(x, _mm_set1_epi16(128))); }

// s * a + d * (255 - a) / 255 for the bytes of four pixels, with a per
// 16-bit lane in aLow (pixels 0, 1) and aHigh (pixels 2, 3).
inline __m128i Mix(__m128i s, __m128i d, __m128i aLow, __m128i aHigh) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(255);
  const __m128i low = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), aLow),
                                    _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, aLow)));
  const __m128i high = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), aHigh),
                                     _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, aHigh)));
  return _mm_packus_epi16(Div255x16(low), Div255x16(high));
}

}  // namespace

void ConstSse2(std::uint32_t* out, const std::uint32_t* dst, const std::uint32_t* src, int count,
               std::uint32_t alpha) {
  const __m128i a = _mm_set1_epi16(static_cast<short>(alpha));
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), Mix(s, d, a, a));
  }
  if (i < count) ConstPortable(out + i, dst + i, src + i, count - i, alpha);
}

void ConstColourSse2(std::uint32_t* dst, int count, std::uint32_t colour, std::uint32_t alpha) {
  const __m128i zero = _mm_setzero_si128();
  // colour * alpha + 128 for the bytes of two pixels, in 16-bit lanes: the
  // part of every sum that does not change.
  const __m128i colours = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour)), zero);
  const __m128i fixed = _mm_add_epi16(_mm_mullo_epi16(colours, _mm_set1_epi16(static_cast<short>(alpha))),
                                      _mm_set1_epi16(128));
  const __m128i inverse = _mm_set1_epi16(static_cast<short>(255 - alpha));
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    __m128i* target = reinterpret_cast<__m128i*>(dst + i);
    const __m128i d = _mm_loadu_si128(target);
    const __m128i low = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), inverse), fixed);
    const __m128i high = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), inverse), fixed);
    _mm_storeu_si128(target, _mm_packus_epi16(Div255Biased(low), Div255Biased(high)));
  }
  if (i < count) ConstColourPortable(dst + i, count - i, colour, alpha);
}

void PerPixelSse2(std::uint32_t* dst, const std::uint32_t* src, int count, std::uint32_t alpha) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i drawAlpha = _mm_set1_epi32(static_cast<int>(alpha));
  const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
  const __m128i opaque = _mm_set1_epi32(255);
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    // Each pixel's alpha times the draw's, / 255, in its 32-bit lane.
    __m128i a = _mm_mullo_epi16(_mm_srli_epi32(s, 24), drawAlpha);
    a = _mm_add_epi32(a, _mm_set1_epi32(128));
    a = _mm_srli_epi32(_mm_add_epi32(a, _mm_srli_epi32(a, 8)), 8);
    const __m128i none = _mm_cmpeq_epi32(a, zero);
    if (_mm_movemask_epi8(none) == 0xFFFF) continue;  // a transparent run: nothing to do
    const __m128i all = _mm_cmpeq_epi32(a, opaque);
    __m128i* target = reinterpret_cast<__m128i*>(dst + i);
    if (_mm_movemask_epi8(all) == 0xFFFF) {
      _mm_storeu_si128(target, s);
      continue;
    }
    const __m128i d = _mm_loadu_si128(target);
    // a in every 16-bit lane of its pixel.
    const __m128i both = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    const __m128i mixed = _mm_and_si128(Mix(s, d, _mm_unpacklo_epi32(both, both), _mm_unpackhi_epi32(both, both)),
                                        colour);
    const __m128i result = _mm_or_si128(_mm_and_si128(none, d),
                                        _mm_or_si128(_mm_and_si128(all, s), _mm_andnot_si128(_mm_or_si128(none, all), mixed)));
    _mm_storeu_si128(target, result);
  }
  if (i < count) PerPixelPortable(dst + i, src + i, count - i, alpha);
}

void KeyedSse2(std::uint32_t* dst, const std::uint32_t* chosen, const std::uint32_t* key, int count) {
  const __m128i zero = _mm_setzero_si128();
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key + i));
    const __m128i clear = _mm_cmpeq_epi32(_mm_srli_epi32(k, 24), zero);
    const int clearMask = _mm_movemask_epi8(clear);
    if (clearMask == 0xFFFF) continue;  // a transparent run
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chosen + i));
    __m128i* target = reinterpret_cast<__m128i*>(dst + i);
    if (clearMask == 0) {
      _mm_storeu_si128(target, c);
      continue;
    }
    const __m128i d = _mm_loadu_si128(target);
    _mm_storeu_si128(target, _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, c)));
  }
  if (i < count) KeyedPortable(dst + i, chosen + i, key + i, count - i);
}
#endif

// --- AVX2: eight pixels at a time, the same arithmetic ---------------------------

#if defined(VELMARIA_BLEND_AVX2)
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

namespace {

__attribute__((target("avx2"))) inline __m256i Div255x16Avx2(__m256i x) {
  return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

}  // namespace

// The unpacking and packing work within each 128-bit half, so the pixels
// keep their places. The last pixels of a row that make less than eight go
// through the same loop body, read and written through a mask of their
// lanes (the others read as 0 and are not written): called for every row, a
// switch to the SSE2 loop for them cost more than the row itself on narrow
// boxes, and copying them through a buffer of eight took two fifths of a
// 37-pixel row's time.
namespace {

// The lanes of the first `left` pixels, 0 < left < 8.
__attribute__((target("avx2"))) inline __m256i LeadingLanes(int left) {
  return _mm256_cmpgt_epi32(_mm256_set1_epi32(left), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

__attribute__((target("avx2"))) inline __m256i LoadLanes(const std::uint32_t* from, __m256i lanes) {
  return _mm256_maskload_epi32(reinterpret_cast<const int*>(from), lanes);
}

__attribute__((target("avx2"))) inline void StoreLanes(std::uint32_t* to, __m256i lanes, __m256i pixels) {
  _mm256_maskstore_epi32(reinterpret_cast<int*>(to), lanes, pixels);
}

__attribute__((target("avx2"))) inline __m256i ConstMix8(__m256i s, __m256i d, __m256i a, __m256i inverse) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i low = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), a),
                                       _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), inverse));
  const __m256i high = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), a),
                                        _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), inverse));
  return _mm256_packus_epi16(Div255x16Avx2(low), Div255x16Avx2(high));
}

// d * inverse + fixed, / 255, where fixed holds colour * alpha + 128.
__attribute__((target("avx2"))) inline __m256i ColourMix8(__m256i d, __m256i fixed, __m256i inverse) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i scale = _mm256_set1_epi16(257);
  const __m256i low = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), inverse), fixed);
  const __m256i high = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), inverse), fixed);
  return _mm256_packus_epi16(_mm256_mulhi_epu16(low, scale), _mm256_mulhi_epu16(high, scale));
}

}  // namespace

__attribute__((target("avx2"))) void ConstAvx2(std::uint32_t* out, const std::uint32_t* dst,
                                               const std::uint32_t* src, int count, std::uint32_t alpha) {
  const __m256i a = _mm256_set1_epi16(static_cast<short>(alpha));
  const __m256i inverse = _mm256_set1_epi16(static_cast<short>(255 - alpha));
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), ConstMix8(s, d, a, inverse));
  }
  if (i < count) {
    const __m256i lanes = LeadingLanes(count - i);
    StoreLanes(out + i, lanes, ConstMix8(LoadLanes(src + i, lanes), LoadLanes(dst + i, lanes), a, inverse));
  }
}

__attribute__((target("avx2"))) void ConstColourAvx2(std::uint32_t* dst, int count, std::uint32_t colour,
                                                     std::uint32_t alpha) {
  const __m256i colours = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(colour)), _mm256_setzero_si256());
  const __m256i fixed = _mm256_add_epi16(_mm256_mullo_epi16(colours, _mm256_set1_epi16(static_cast<short>(alpha))),
                                         _mm256_set1_epi16(128));
  const __m256i inverse = _mm256_set1_epi16(static_cast<short>(255 - alpha));
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    __m256i* target = reinterpret_cast<__m256i*>(dst + i);
    _mm256_storeu_si256(target, ColourMix8(_mm256_loadu_si256(target), fixed, inverse));
  }
  if (i < count) {
    const __m256i lanes = LeadingLanes(count - i);
    StoreLanes(dst + i, lanes, ColourMix8(LoadLanes(dst + i, lanes), fixed, inverse));
  }
}

namespace {

// Each pixel's alpha times the draw's, / 255, in its 32-bit lane.
__attribute__((target("avx2"))) inline __m256i PixelAlpha8(__m256i s, __m256i drawAlpha) {
  __m256i a = _mm256_mullo_epi16(_mm256_srli_epi32(s, 24), drawAlpha);
  a = _mm256_add_epi32(a, _mm256_set1_epi32(128));
  return _mm256_srli_epi32(_mm256_add_epi32(a, _mm256_srli_epi32(a, 8)), 8);
}

// Eight pixels by their alphas a: none (a == 0) keep d, all (a == 255)
// take s, the rest blend their colour (alpha byte 0).
__attribute__((target("avx2"))) inline __m256i PerPixelMix8(__m256i s, __m256i d, __m256i a, __m256i none,
                                                            __m256i all) {
  // a in every 16-bit lane of its pixel.
  const __m256i both = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
  const __m256i zero = _mm256_setzero_si256();
  const __m256i full = _mm256_set1_epi16(255);
  const __m256i aLow = _mm256_unpacklo_epi32(both, both);
  const __m256i aHigh = _mm256_unpackhi_epi32(both, both);
  const __m256i low = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), aLow),
                                       _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), _mm256_sub_epi16(full, aLow)));
  const __m256i high = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), aHigh),
                                        _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), _mm256_sub_epi16(full, aHigh)));
  const __m256i mixed = _mm256_and_si256(_mm256_packus_epi16(Div255x16Avx2(low), Div255x16Avx2(high)),
                                         _mm256_set1_epi32(0x00FFFFFF));
  return _mm256_or_si256(_mm256_and_si256(none, d),
                         _mm256_or_si256(_mm256_and_si256(all, s), _mm256_andnot_si256(_mm256_or_si256(none, all), mixed)));
}

}  // namespace

__attribute__((target("avx2"))) void PerPixelAvx2(std::uint32_t* dst, const std::uint32_t* src, int count,
                                                  std::uint32_t alpha) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i drawAlpha = _mm256_set1_epi32(static_cast<int>(alpha));
  const __m256i opaque = _mm256_set1_epi32(255);
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    const __m256i a = PixelAlpha8(s, drawAlpha);
    const __m256i none = _mm256_cmpeq_epi32(a, zero);
    if (_mm256_movemask_epi8(none) == -1) continue;  // a transparent run: nothing to do
    const __m256i all = _mm256_cmpeq_epi32(a, opaque);
    __m256i* target = reinterpret_cast<__m256i*>(dst + i);
    if (_mm256_movemask_epi8(all) == -1) {
      _mm256_storeu_si256(target, s);
      continue;
    }
    _mm256_storeu_si256(target, PerPixelMix8(s, _mm256_loadu_si256(target), a, none, all));
  }
  if (i < count) {
    const __m256i lanes = LeadingLanes(count - i);
    const __m256i pixels = LoadLanes(src + i, lanes);
    const __m256i a = PixelAlpha8(pixels, drawAlpha);
    StoreLanes(dst + i, lanes,
               PerPixelMix8(pixels, LoadLanes(dst + i, lanes), a, _mm256_cmpeq_epi32(a, zero),
                            _mm256_cmpeq_epi32(a, opaque)));
  }
}
#endif

}  // namespace kit::detail::blend
