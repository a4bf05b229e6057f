// Game controllers through SDL's game-controller API: the pads connected at
// start and any plugged in while the game runs. A pad plays as the keyboard
// does: south button Z, east X, west Left Shift, north C, the d-pad and the
// left stick the arrows; every button counts as input for AnyInputDown.
#pragma once

#include <SDL.h>

#include <array>

namespace kit::detail {

// How far the left stick must lean (of 32767) before it counts as an arrow,
// and how far back it must come before the arrow is let go: a stick resting
// near the edge, which jitters across it, never repeats the press.
constexpr int kStickDeadZone = 8000;
constexpr int kStickReleaseZone = 6000;

// One pad's buttons (by SDL_GameControllerButton) and left stick.
struct PadReading {
  std::array<bool, SDL_CONTROLLER_BUTTON_MAX> buttons{};
  int leftX = 0;
  int leftY = 0;
};

// The DirectInput key a button stands for, or 0 for a button that only
// counts as "any input".
int PadButtonKey(int button);
// The arrow a left-stick axis holds at this value, or 0, given the arrow it
// held before: it goes down when the stick crosses the dead zone outward and
// up when it comes back inside the release zone (or crosses to the other
// side). With held 0, the arrow a stick at rest and then moved there holds.
int StickKey(int axis, int value, int held = 0);
// Sets the key flags (256, by DirectInput code) that the reading holds down.
void AddPadKeys(const PadReading& reading, char* states);

// Opens the pad at this device index unless it is open already.
void OpenPad(int deviceIndex);
void CloseAllPads();
// Pads coming and going, and the presses between two frames. True when the
// event was a pad's.
bool HandlePadEvent(const SDL_Event& event);
// Polls SDL's pad events where no window does it (the headless kit with a
// test's virtual pad).
void PumpPadEvents();
// Merges what every open pad holds down into 256 key flags (its presses
// between two frames are kept with the keys').
void MergePadKeys(char* states);
// Whether a button of any pad is down, or was pressed since the last pump.
bool AnyPadButtonDown();

}  // namespace kit::detail
