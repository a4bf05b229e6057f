/*
 * Creates five antialiased fonts of different sizes, naming no typeface, and stores their handles
 * in the game state's fields.
 */
#include "tests/support/startup_fonts.h"

#include "app/game_state.h"
#include "platform/kit.h"

namespace test_support {

void MakeStartupFonts(GameState& state) {
  auto font = [](int size) { return kit::CreateFont(nullptr, size, 0, kit::kFontAntialiased); };
  state.font22 = font(22);
  state.font14 = font(14);
  state.font32 = font(32);
  state.font24 = font(24);
  state.font20 = font(20);
}

}  // namespace test_support
