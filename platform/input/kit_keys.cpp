/*
 * Clears the kit's keys from the game's flags, reading Alt once beforehand; the Alt keys
 * themselves stay visible to the game.
 */
#include "platform/input/kit_keys.h"

namespace kit::detail {

bool IsKitKey(int code, bool altDown) {
  return code == kKeyTab || code == kKeyF11 || code == kKeyF12 || (altDown && code == kKeyReturn);
}

void RemoveKitKeys(char* states) {
  if (states == nullptr) return;
  const bool altDown = states[kKeyLeftAlt] != 0 || states[kKeyRightAlt] != 0;
  for (int code = 0; code < 256; ++code) {
    if (IsKitKey(code, altDown)) states[code] = 0;
  }
}

}  // namespace kit::detail
