// Pixel art sources: small text files where every character of a map is one
// pixel and a palette gives each character its colour.
//
//   # a comment
//   size 30 30            the picture's size (default: the first map's)
//   scale 5               every pixel becomes 5 x 5 in the written file
//   colour H a05a2c       palette entry; "key" paints the transparent green
//   palette other.txt     takes the colours of another source that this
//                         file does not set itself (a character's colours)
//   layer parts/hair.txt 2 0 [flip]
//                         another source painted here, offset, mirrored;
//                         this file's colours override the layer's own
//   map [x y]             the rows of a map follow, up to "end"
//   ..kkHH..
//   end
//
// '.' and ' ' paint nothing, so layers stack. Layers and maps paint in the
// order they appear.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/content/picture.h"

namespace content {

struct SpriteSource;

struct SpriteLayer {
  std::vector<std::string> rows;     // a map of this file, or
  std::string path;                  // another source file (resolved by LoadSprite)
  std::vector<SpriteSource> loaded;  // that file, once loaded (zero or one entry)
  int x = 0;
  int y = 0;
  bool flipped = false;
};

struct SpriteSource {
  int width = 0;
  int height = 0;
  int scale = 1;
  std::map<char, std::uint32_t> palette;  // kTransparent paints the key
  std::vector<std::string> paletteFiles;  // colours taken from other sources
  std::vector<SpriteLayer> layers;
};

// Parses one source's text. On a fault returns nothing and sets error to
// "name:line: what is wrong".
std::optional<SpriteSource> ParseSprite(const std::string& text, const std::string& name, std::string& error);

// Reads a source file and every layer file it names (paths relative to the
// naming file's folder, at most eight levels deep). Every file read is added
// to dependencies when given.
std::optional<SpriteSource> LoadSprite(const std::string& path, std::string& error,
                                       std::vector<std::string>* dependencies = nullptr);

// The picture at its own size (not scaled): transparent where no layer
// paints. A character without a colour in any palette in reach is a fault.
std::optional<Picture> RenderSprite(const SpriteSource& source, std::string& error);

}  // namespace content
