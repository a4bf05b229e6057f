/*
 * Writes input state directly, without running a frame: the press functions set the game state's
 * hold counters, while HoldKeys and SetMouse set the headless kit's devices. Neither side updates
 * the other here.
 */
#include "tests/support/scripted_input.h"

#include "app/game_state.h"
#include "platform/kit_testing.h"

namespace test_support {

namespace {

// Keys outside the counter array are skipped silently.
void SetFirstPressed(GameState& state, int key) {
  if (key < 0 || static_cast<std::size_t>(key) >= state.keyHoldCount.size()) return;
  state.keyHoldCount[static_cast<std::size_t>(key)] = 1;
}

}  // namespace

void PressOnly(GameState& state, const std::vector<int>& keys) {
  ReleaseAll(state);
  for (int key : keys) SetFirstPressed(state, key);
}

void Press(GameState& state, std::initializer_list<int> keys) {
  for (int key : keys) SetFirstPressed(state, key);
}

void ReleaseAll(GameState& state) { state.keyHoldCount.fill(0); }

void HoldKeys(std::initializer_list<int> keys) {
  // Cleared first, or keys from an earlier call would stay down.
  kit::testing::HeadlessInput().keys.fill(0);
  for (int key : keys) kit::testing::SetKeyDown(key, true);
}

void SetMouse(int x, int y, int buttons) {
  kit::testing::InputState& input = kit::testing::HeadlessInput();
  input.mouseX = x;
  input.mouseY = y;
  input.mouseButtons = buttons;
}

}  // namespace test_support
