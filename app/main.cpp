// The game: its state lives here for the whole run; everything else is in
// the core library.
#include "app/frame_loop.h"
#include "app/game_state.h"

int main() {
  GameState state;
  return RunGame(state);
}
