/*
 * Adds one per call to the count of each held key or button, so 1 marks a new press and a second
 * call within a frame would count twice.
 */
#include "app/input_sampling.h"

#include "app/game_state.h"
#include "platform/kit.h"

void SampleKeyboard(GameState& state) {
  char keys[256];
  kit::GetKeyStates(keys);
  for (int code = 0; code < 256; ++code) {
    int& count = state.keyHoldCount[static_cast<std::size_t>(code)];
    count = keys[code] != 0 ? count + 1 : 0;
  }
}

void SampleMouseButtons(GameState& state) {
  const int buttons = kit::GetMouseButtons();
  state.mouseLeftHold = (buttons & kit::kMouseLeft) != 0 ? state.mouseLeftHold + 1 : 0;
  state.mouseRightHold = (buttons & kit::kMouseRight) != 0 ? state.mouseRightHold + 1 : 0;
}
