#include "tests/content/whole_portrait.h"

namespace content_test {

std::string PortraitFault(const content::Picture& portrait) {
  if (portrait.width <= 0 || portrait.height <= 0) return "the picture is empty";
  // The middle third: the neck and the chest, whatever the hair and the
  // shoulders do at the sides.
  const int first = portrait.width / 3, last = portrait.width - portrait.width / 3;
  for (int x = first; x < last; ++x) {
    int y = 0;
    while (y < portrait.height && portrait.At(x, y) == content::kTransparent) ++y;
    if (y == portrait.height) return "column " + std::to_string(x) + " is empty";
    for (; y < portrait.height; ++y) {
      if (portrait.At(x, y) == content::kTransparent) {
        return "column " + std::to_string(x) + " stops at row " + std::to_string(y) + " of " +
               std::to_string(portrait.height);
      }
    }
  }
  return "";
}

}  // namespace content_test
