// The kit's one line on the terminal: what the game tells a player who
// started it from one (a save file it set aside, for example).
#include <cstdio>

#include "platform/kit.h"
#include "platform/text/cp932.h"

namespace kit {

int WriteConsoleLine(const char* message) {
  if (message == nullptr) return -1;
  std::fprintf(stderr, "%s\n", detail::Cp932ToUtf8(message).c_str());
  return 0;
}

}  // namespace kit
