// The shared fonts of the game state, made as the start-up makes them.
#pragma once

struct GameState;

namespace test_support {

// The kit must be running; the fonts are the kit's to free when it ends.
void MakeStartupFonts(GameState& state);

}  // namespace test_support
