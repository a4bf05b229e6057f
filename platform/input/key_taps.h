// The tap queue: presses of keys and pad buttons between two message pumps,
// each shown to the game for one frame (the tap rule of the table at the top
// of input.cpp).
#pragma once

namespace kit::detail {

// A press of a key (DirectInput code) or of the pad button standing for it.
void QueueKeyTap(int code);
// At a message pump: a key tapped last frame reads up for this one, and a
// key with a press waiting reads down.
void ShowWaitingKeyTaps();

}  // namespace kit::detail
