// The final copy of a frame into windows of common sizes: the back buffer
// drawn at scale 1, 2 (with black margins) and 3, and shrunk. Only this copy
// grows with the window; the game's drawing stays at 640 x 480.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/graphics/scaled_copy.h"

namespace {

void BM_ScaledCopy(benchmark::State& state) {
  const int windowWidth = static_cast<int>(state.range(0));
  const int windowHeight = static_cast<int>(state.range(1));
  std::vector<std::uint32_t> pixels(640 * 480);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFFu;
  SDL_Surface* source =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), 640, 480, 32, 640 * 4, SDL_PIXELFORMAT_RGB888);
  SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
  SDL_Surface* window =
      SDL_CreateRGBSurfaceWithFormat(0, windowWidth, windowHeight, 32, SDL_PIXELFORMAT_RGB888);
  for (auto _ : state) {
    const auto view = kit::detail::CopyScaled(source, window);
    benchmark::DoNotOptimize(view);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["window_pixels"] = static_cast<double>(windowWidth) * windowHeight;
  SDL_FreeSurface(window);
  SDL_FreeSurface(source);
}
BENCHMARK(BM_ScaledCopy)
    ->Args({640, 480})
    ->Args({1920, 1080})
    ->Args({1920, 1440})
    ->Args({2560, 1440})
    ->Args({600, 400})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
