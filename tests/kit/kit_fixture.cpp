#include "kit/kit_fixture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <random>

#include "platform/kit.h"
#include "platform/kit_testing.h"

void HeadlessKitTest::SetUp() {
  previous_ = std::filesystem::current_path();
  directory_ = std::filesystem::temp_directory_path() /
               ("velmaria-kit-" + std::to_string(std::random_device{}()) + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(directory_);
  std::filesystem::current_path(directory_);
  kit::testing::ResetKit();
  kit::testing::UseHeadless(true);
  ASSERT_EQ(kit::InitKit(), 0);
  kit::SetTransparentColour(0, 255, 0);
  kit::ClearScreen();
}

void HeadlessKitTest::TearDown() {
  kit::EndKit();
  kit::testing::ResetKit();
  std::filesystem::current_path(previous_);
  std::filesystem::remove_all(directory_);
}

void HeadlessKitTest::WritePng(const std::string& path, int width, int height,
                               const std::vector<std::uint32_t>& pixels, bool paletted) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path().empty()
                                          ? std::filesystem::path(".")
                                          : std::filesystem::path(path).parent_path());
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(surface, nullptr);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < width; ++x) row[x] = pixels[static_cast<std::size_t>(y * width + x)];
  }
  if (paletted) {
    SDL_Surface* indexed = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_INDEX8, 0);
    ASSERT_NE(indexed, nullptr);
    // SDL picks a generic palette; set one that holds exactly our colours.
    std::vector<SDL_Color> colours;
    std::vector<std::uint8_t> indices;
    for (std::uint32_t p : pixels) {
      SDL_Color c{static_cast<Uint8>(p >> 16), static_cast<Uint8>(p >> 8), static_cast<Uint8>(p), 255};
      std::size_t i = 0;
      while (i < colours.size() && !(colours[i].r == c.r && colours[i].g == c.g && colours[i].b == c.b)) ++i;
      if (i == colours.size()) colours.push_back(c);
      indices.push_back(static_cast<std::uint8_t>(i));
    }
    SDL_SetPaletteColors(indexed->format->palette, colours.data(), 0, static_cast<int>(colours.size()));
    for (int y = 0; y < height; ++y) {
      auto* row = static_cast<std::uint8_t*>(indexed->pixels) + y * indexed->pitch;
      for (int x = 0; x < width; ++x) row[x] = indices[static_cast<std::size_t>(y * width + x)];
    }
    ASSERT_EQ(IMG_SavePNG(indexed, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(indexed);
  } else {
    ASSERT_EQ(IMG_SavePNG(surface, path.c_str()), 0) << IMG_GetError();
  }
  SDL_FreeSurface(surface);
}

std::uint32_t HeadlessKitTest::Pixel(int x, int y) { return kit::testing::PixelAt(x, y); }
