// Fonts and rendered text. Faces are found by FindFontFile (a
// Japanese-capable sans-serif by default) and drawn by SDL_ttf; every text
// rendered is cached, so the same strings each frame cost a look-up.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/graphics/raster.h"

namespace kit::detail {

// A rendered text: draw `bitmap` with its top-left corner at the text
// position plus (offsetX, offsetY).
struct TextImage {
  Bitmap bitmap;
  int offsetX = 0;
  int offsetY = 0;
  int width = 0;  // the measured width of the text
};

constexpr int kDefaultFontHandle = -1;

bool IsFont(int handle);
// The text in the font and colours (edge colour used by fonts with an edge);
// nullptr for an unknown font. An empty text gives an empty image. Valid until
// the next EvictUnusedText.
const TextImage* RenderText(int font, std::string_view cp932, std::uint32_t colour, std::uint32_t edgeColour);
int MeasureTextWidth(int font, std::string_view cp932);
// Forgets texts that were not drawn for a while (start of a frame).
void EvictUnusedText();
void ReleaseFonts();

}  // namespace kit::detail
