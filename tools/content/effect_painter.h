// Battle effect animations: one row of 150 x 150 cells, painted by program
// on a 50 x 50 grid (three screen pixels to one art pixel, like the rest of
// the game's art) from a line of assets/art/effects.txt:
//
//   name painter bright mid dark     e.g. fire flame fff4a0 ff9a20 d02810
#pragma once

#include <optional>
#include <string>

#include "tools/content/picture.h"

namespace content {

constexpr int kEffectCell = 150;
constexpr int kEffectGrid = 50;

struct EffectStyle {
  std::string painter;  // slash, burst, flame, frost, bolt, radiance, void, bloom, aura,
                        // shout, fang, quake, meteor
  std::uint32_t bright = 0, mid = 0, dark = 0;
};

// The style of the named effect in the text of effects.txt.
std::optional<EffectStyle> FindEffectStyle(const std::string& text, const std::string& name,
                                           std::string& error);

// One frame (0 to frames - 1) at grid size, transparent around the shape.
Picture PaintEffectFrame(const EffectStyle& style, int frame, int frames);

// The whole strip, scaled to 150 x 150 cells; frames from 1 to 51.
std::optional<Picture> PaintEffectStrip(const EffectStyle& style, int frames, std::string& error);

}  // namespace content
