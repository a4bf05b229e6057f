// The window icon's design as plain pixels, so the tool that draws the
// desktop's icons paints the very picture the window shows.
#include <cstdint>
#include <vector>

#include "platform/desktop/window_icon.h"
#include "platform/kit_testing.h"

namespace kit::testing {

IconPixels WindowIconPixels() {
  IconPixels result;
  SDL_Surface* icon = detail::MakeWindowIcon();
  if (icon == nullptr) return result;
  if (icon->w == icon->h && icon->format->format == SDL_PIXELFORMAT_ARGB8888 && SDL_LockSurface(icon) == 0) {
    result.size = icon->w;
    result.pixels.reserve(static_cast<std::size_t>(icon->w) * icon->h);
    for (int y = 0; y < icon->h; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(
          static_cast<const std::uint8_t*>(icon->pixels) + y * icon->pitch);
      result.pixels.insert(result.pixels.end(), row, row + icon->w);
    }
    SDL_UnlockSurface(icon);
  }
  SDL_FreeSurface(icon);
  return result;
}

}  // namespace kit::testing
