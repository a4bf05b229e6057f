/*
 * Reads sprites described as text, with character maps, colours and references to other files, and
 * paints them into a picture. ParseSprite handles a single text and merely notes the paths it
 * names; LoadSprite then reads those files recursively and hangs them into the tree. RenderSprite
 * walks the loaded tree in layer order, so later layers cover earlier ones. Failure at any stage
 * returns an empty result and puts a message into error.
 */
#include "tools/content/pixel_map.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/content/source_text.h"

namespace content {
namespace {

std::string Where(const std::string& name, int line) { return name + ":" + std::to_string(line) + ": "; }

}  // namespace

// Works in two modes: while a map is open, lines are pixel rows until "end"; otherwise they are
// commands. The first bad line ends the parse.
std::optional<SpriteSource> ParseSprite(const std::string& text, const std::string& name,
                                        std::string& error) {
  SpriteSource source;
  std::istringstream in(text);
  std::string line;
  int lineNumber = 0;
  bool sizeGiven = false;
  // Points into source.layers and would dangle if that vector grew. No layer is added while a map
  // is open, as its lines are not read as commands.
  SpriteLayer* openMap = nullptr;
  int mapStart = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    // LoadSpriteAt opens files in binary, so Windows line ends arrive here; a leftover '\r' would
    // count as a pixel.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (openMap != nullptr) {
      if (Words(line) == std::vector<std::string>{"end"}) {
        if (openMap->rows.empty()) {
          error = Where(name, mapStart) + "a map without rows";
          return std::nullopt;
        }
        openMap = nullptr;
        continue;
      }
      // The first row sets the width for the whole map.
      if (!openMap->rows.empty() && line.size() != openMap->rows.front().size()) {
        error = Where(name, lineNumber) + "row of " + std::to_string(line.size()) + " pixels in a map of " +
                std::to_string(openMap->rows.front().size());
        return std::nullopt;
      }
      // Reached with an empty line just for the first row; later ones already fail the width test.
      if (line.empty()) {
        error = Where(name, lineNumber) + "an empty map row";
        return std::nullopt;
      }
      openMap->rows.push_back(line);
      continue;
    }
    const std::vector<std::string> words = Words(line);
    if (words.empty()) continue;
    const std::string& command = words[0];
    if (command == "size" && words.size() == 3) {
      if (!ParseInt(words[1], source.width) || !ParseInt(words[2], source.height) || source.width <= 0 ||
          source.height <= 0 || source.width > 4096 || source.height > 4096) {
        error = Where(name, lineNumber) + "size must be two numbers from 1 to 4096";
        return std::nullopt;
      }
      sizeGiven = true;
    } else if (command == "scale" && words.size() == 2) {
      if (!ParseInt(words[1], source.scale) || source.scale < 1 || source.scale > 64) {
        error = Where(name, lineNumber) + "scale must be a number from 1 to 64";
        return std::nullopt;
      }
    } else if (command == "colour" && words.size() == 3 && words[1].size() == 1) {
      const char key = words[1][0];
      std::uint32_t colour = 0;
      // Paint skips both characters before any lookup, so a colour given to them could have no
      // effect.
      if (key == '.' || key == ' ') {
        error = Where(name, lineNumber) + "'.' always paints nothing";
        return std::nullopt;
      }
      if (words[2] == "key") {
        // Such pixels are painted, not skipped: they cut a hole through the layers below.
        colour = kTransparent;
      } else if (!ParseHexColour(words[2], colour)) {
        error = Where(name, lineNumber) + "colour '" + words[2] + "' is not rrggbb";
        return std::nullopt;
      }
      // A later line for the same character replaces the earlier one.
      source.palette[key] = colour;
    } else if (command == "palette" && words.size() == 2) {
      source.paletteFiles.push_back(words[1]);
    } else if ((command == "layer" && (words.size() == 2 || words.size() == 4 || words.size() == 5)) ||
               (command == "map" && (words.size() == 1 || words.size() == 3))) {
      SpriteLayer layer;
      // Index of the first offset word: 2 after a layer's path, 1 for a map.
      std::size_t next = 1;
      if (command == "layer") layer.path = words[next++];
      if (words.size() > next && (!ParseInt(words[next], layer.x) || !ParseInt(words[next + 1], layer.y))) {
        error = Where(name, lineNumber) + "the offset must be two numbers";
        return std::nullopt;
      }
      if (words.size() == 5) {
        if (words[4] != "flip") {
          error = Where(name, lineNumber) + "unknown layer option '" + words[4] + "'";
          return std::nullopt;
        }
        layer.flipped = true;
      }
      source.layers.push_back(layer);
      if (command == "map") {
        // Taken after the push, since push_back stores a copy and may move the older layers.
        openMap = &source.layers.back();
        mapStart = lineNumber;
      }
    } else {
      error = Where(name, lineNumber) + "cannot read '" + line + "'";
      return std::nullopt;
    }
  }
  if (openMap != nullptr) {
    // Names the line where the map began, as the end of the text would not help to find it.
    error = Where(name, mapStart) + "map without \"end\"";
    return std::nullopt;
  }
  if (!sizeGiven) {
    for (const SpriteLayer& layer : source.layers) {
      if (layer.rows.empty()) continue;
      // Without a size line the first map decides, offset included: 16 x 10 pixels at (3, 2) give
      // 19 x 12. Later maps do not enlarge it.
      source.width = layer.x + static_cast<int>(layer.rows.front().size());
      source.height = layer.y + static_cast<int>(layer.rows.size());
      sizeGiven = true;
      break;
    }
  }
  if (!sizeGiven && !source.layers.empty()) {
    // Taken from the first layer once it is loaded.
    source.width = 0;
    // LoadSpriteAt recognises the zero width and fills in both values.
    source.height = 0;
  } else if (!sizeGiven) {
    // This also applies to files used just for their palette: with no map or layer, they need a
    // size line.
    error = name + ": neither a size nor a map";
    return std::nullopt;
  }
  return source;
}

namespace {

// Loads one file and, through itself, the palettes and layers it names. Paths are relative to the
// folder of the file that names them, not to the outermost one.
std::optional<SpriteSource> LoadSpriteAt(const std::filesystem::path& path, int depth, std::string& error,
                                         std::vector<std::string>* dependencies) {
  // Also stops files that include each other in a circle. The outermost file has depth 0, so eight
  // levels below it are allowed.
  if (depth > 8) {
    error = path.string() + ": layers nested more than eight deep";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path.string() + ": cannot read the file";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // Recorded before parsing, so a file with a mistake in it is listed too. A file used twice
  // appears twice.
  if (dependencies != nullptr) dependencies->push_back(path.lexically_normal().string());
  std::optional<SpriteSource> source = ParseSprite(text.str(), path.string(), error);
  if (!source) return std::nullopt;
  for (const std::string& other : source->paletteFiles) {
    std::optional<SpriteSource> colours =
        LoadSpriteAt(path.parent_path() / other, depth + 1, error, dependencies);
    if (!colours) return std::nullopt;
    // The file's own colours win over borrowed ones.
    source->palette.insert(colours->palette.begin(), colours->palette.end());
  }
  for (SpriteLayer& layer : source->layers) {
    if (layer.path.empty()) continue;
    std::optional<SpriteSource> inner =
        LoadSpriteAt(path.parent_path() / layer.path, depth + 1, error, dependencies);
    if (!inner) return std::nullopt;
    layer.loaded.push_back(std::move(*inner));
  }
  // A zero width means that no size or map was given, so the first layer is a file and lends its
  // size.
  if (source->width == 0 && !source->layers.empty() && !source->layers.front().loaded.empty()) {
    source->width = source->layers.front().loaded.front().width;
    source->height = source->layers.front().loaded.front().height;
  }
  // Catches, for example, a 16-wide map at x = -20, which works out at a width of -4.
  if (source->width <= 0 || source->height <= 0) {
    error = path.string() + ": no size";
    return std::nullopt;
  }
  return source;
}

// Paints a source's layers into target at (x, y), colours looked up first in
// the outer palettes (innermost last) so an outer file recolours its layers.
bool Paint(const SpriteSource& source, std::vector<const std::map<char, std::uint32_t>*> palettes,
           Picture& target, int x, int y, bool flipped, std::string& error) {
  // palettes is passed by value, so this entry reaches the layers inside this source but not its
  // siblings.
  palettes.push_back(&source.palette);
  for (const SpriteLayer& layer : source.layers) {
    // When flipped, this is the layer's right edge, and its width is subtracted below. In a
    // 20-wide source, an 8-wide layer at 3 covers 3 to 10; flipped, 20 - 3 - 8 = 9, so it covers 9
    // to 16.
    const int layerX = flipped ? x + source.width - layer.x : x + layer.x;
    // Two flips cancel each other out.
    const bool layerFlipped = flipped != layer.flipped;
    if (!layer.loaded.empty()) {
      const SpriteSource& inner = layer.loaded.front();
      const int innerX = flipped ? layerX - inner.width : layerX;
      if (!Paint(inner, palettes, target, innerX, y + layer.y, layerFlipped, error)) return false;
      continue;
    }
    const int mapWidth = static_cast<int>(layer.rows.front().size());
    const int left = flipped ? layerX - mapWidth : layerX;
    for (std::size_t row = 0; row < layer.rows.size(); ++row) {
      for (int column = 0; column < mapWidth; ++column) {
        const char key = layer.rows[row][static_cast<std::size_t>(column)];
        if (key == '.' || key == ' ') continue;
        const std::uint32_t* colour = nullptr;
        // The outermost palette that knows the character decides.
        for (const auto* palette : palettes) {
          const auto found = palette->find(key);
          if (found != palette->end()) {
            colour = &found->second;
            break;
          }
        }
        // One unknown character fails the whole render, even if its pixel would lie outside the
        // picture.
        if (colour == nullptr) {
          error = std::string("no colour for '") + key + "'";
          return false;
        }
        // In an 8-wide map, column 0 goes to left + 7 when flipped.
        const int px = layerFlipped ? left + mapWidth - 1 - column : left + column;
        target.Set(px, y + layer.y + static_cast<int>(row), *colour);
      }
    }
  }
  return true;
}

}  // namespace

// dependencies may be null. Otherwise the files read are appended, including those read before a
// failure.
std::optional<SpriteSource> LoadSprite(const std::string& path, std::string& error,
                                       std::vector<std::string>* dependencies) {
  return LoadSpriteAt(std::filesystem::path(path), 0, error, dependencies);
}

// Expects a source from LoadSprite. Paint takes a layer without a loaded file to be a map and
// reads its first row, so layers with a path must have been loaded.
std::optional<Picture> RenderSprite(const SpriteSource& source, std::string& error) {
  Picture picture(source.width, source.height);
  if (!Paint(source, {}, picture, 0, 0, false, error)) return std::nullopt;
  return picture;
}

}  // namespace content
