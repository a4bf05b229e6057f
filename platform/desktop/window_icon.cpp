/*
 * Paints a 32 by 32 picture, kept as rows of text, into a new SDL surface. MakeWindowIcon walks
 * the rows and turns each character into a colour through ColourOf. The size stands in the table,
 * the surface and both loops, so all of them must change together.
 */
#include "platform/desktop/window_icon.h"

#include <cstdint>

namespace kit::detail {
namespace {

// One character a pixel: '.' clear, 'k' outline, 'b' shield blue, 'l' light
// blue, 's' steel, 'w' shine, 'g' gold, 'r' grip.
constexpr const char* kIcon[32] = {
    "................................", "..............kk................",
    ".............kwsk...............", ".............kwsk...............",
    "..kkkkkkkkkkkkwskkkkkkkkkkkkkk..", "..kbbbbbbbbbbkwskbbbbbbbbbbbbk..",
    "..kbllllllllkkwskkllllllllllbk..", "..kbllllllllkwsssklllllllllbbk..",
    "..kbllllllllkwsssklllllllllbbk..", "..kbllllllllkwsssklllllllllbbk..",
    "..kbllllllllkwsssklllllllllbbk..", "..kbllllllllkwsssklllllllllbbk..",
    "..kbllllllllkwsssklllllllllbbk..", "..kbllllllllkwsssklllllllllbbk..",
    "..kbllllllllkwsssklllllllllbbk..", "..kbllllllllkwsssklllllllllbbk..",
    "...kblllllllkwssskllllllllbbk...", "...kblllllkkkkkkkkkkkllllbbbk...",
    "...kbllllkggggggggggggklllbbk...", "....kbllllkkkkrrkkkkkllllbbk....",
    "....kbbllllllkrrkllllllllbbk....", ".....kbllllllkrrkllllllbbbk.....",
    ".....kbbllllllkrrklllllbbbk.....", "......kbbllllkrrklllllbbbk......",
    ".......kbbllkggggkllbbbbk.......", "........kbbbkggggkbbbbbk........",
    ".........kbbbkkkkbbbbbk.........", "..........kkbbbbbbbbkk..........",
    "............kkbbbbkk............", "..............kkkk..............",
    "................................", "................................",
};

// The top byte is alpha, matching the ARGB8888 surface. Characters without a case, '.' among them,
// come out fully clear, so a mistyped letter leaves a hole.
std::uint32_t ColourOf(char c) {
  switch (c) {
    case 'k': return 0xFF1A1A2Eu;
    case 'b': return 0xFF2B4C9Au;
    case 'l': return 0xFF5C8AE6u;
    case 's': return 0xFFB8C4D6u;
    case 'w': return 0xFFF4F8FFu;
    case 'g': return 0xFFE8B830u;
    case 'r': return 0xFF7A4A22u;
    default: return 0x00000000u;
  }
}

}  // namespace

SDL_Surface* MakeWindowIcon() {
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return nullptr;
  SDL_LockSurface(icon);
  for (int y = 0; y < 32; ++y) {
    // The pitch counts bytes and may exceed 32 * 4 = 128, so the step is taken on a byte pointer
    // before the cast. At y = 2, x = 14 the table holds 'w', which stores 0xFFF4F8FF.
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(icon->pixels) + y * icon->pitch);
    for (int x = 0; x < 32; ++x) row[x] = ColourOf(kIcon[y][x]);
  }
  SDL_UnlockSurface(icon);
  return icon;
}

}  // namespace kit::detail
