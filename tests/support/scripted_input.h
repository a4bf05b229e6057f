// Key presses as the game sees them: the shared hold counters the frame loop
// keeps (1 on the frame a key goes down), and the devices of the headless kit.
#pragma once

#include <initializer_list>
#include <vector>

struct GameState;

namespace test_support {

// The counters of a frame on which exactly these keys were first pressed;
// every other counter is 0.
void PressOnly(GameState& state, const std::vector<int>& keys);
// These keys first pressed on this frame, the other counters left as they are.
void Press(GameState& state, std::initializer_list<int> keys);
// Every counter back to 0, as on a frame with no key down.
void ReleaseAll(GameState& state);

// The keys the headless kit reports down from now on are exactly these.
void HoldKeys(std::initializer_list<int> keys);
// Where the headless kit's mouse is and which of its buttons are down.
void SetMouse(int x, int y, int buttons);

}  // namespace test_support
