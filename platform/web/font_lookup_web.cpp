// The browser's fonts: the page ships one, the desktop's default face cut
// down to the characters the game writes, and every face name draws with it.
#include <sys/stat.h>

#include <cstdio>

#include "platform/graphics/font_lookup.h"

namespace kit::detail {

// Where the page's data package puts the font.
constexpr const char* kPageFont = "/kit/font.otf";

FontFile FindFontFile(const std::string& /*faceName*/) {
  struct stat status {};
  if (::stat(kPageFont, &status) != 0) {
    std::fprintf(stderr, "Velmaria: the page's font %s is missing; texts will not show.\n", kPageFont);
    return {};
  }
  return {kPageFont, 0};
}

void ForgetFontFiles() {}

}  // namespace kit::detail
