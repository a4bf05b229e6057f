// What the kit keeps between InitKit and EndKit besides the settings: the
// window, the pads, the frame counter and pacing, and the headless backend's
// scripted devices.
#pragma once

#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/fast_forward.h"
#include "platform/kit_testing.h"

namespace kit::detail {

struct Session {
  SDL_Window* window = nullptr;
  SDL_Surface* backBufferView = nullptr;  // the back buffer seen as an SDL surface
  bool sdlStarted = false;
  bool quitRequested = false;
  bool focusLost = false;
  bool minimised = false;
  bool exposed = false;
  std::vector<SDL_GameController*> pads;
  // Per pad (by joystick instance), the arrow its left stick holds on the X
  // and on the Y axis (0: none).
  std::map<SDL_JoystickID, std::array<int, 2>> stickArrows;
  SDL_Joystick* virtualPad = nullptr;  // a test's, to press its buttons
  std::uint64_t presentedFrames = 0;
  std::chrono::steady_clock::time_point nextFrameDue{};
  FastForward fastForward;
  bool frameNotShown = false;  // a frame was drawn while fast forward skipped it
  // The back buffer as last shown in the window at scale 1, and the window
  // size then: a frame that changed a few rows sends only those.
  std::vector<std::uint32_t> shownPixels;
  int shownWindowWidth = 0;
  int shownWindowHeight = 0;
  // Frames still to be sent whole, without a compare or a copy, after one
  // that changed most rows (an animation changes most rows of every frame).
  int wholeShowsLeft = 0;
  // A window that finds the changes itself holds the frame it showed last,
  // as large as the window was then: the next frame compares only what
  // drawing changed since.
  bool windowHoldsShownFrame = false;
  bool recordWindowShows = false;  // a test's: what each shown frame sent
  bool showFindsChanges = false;   // a test's: the window as the page's is
  std::vector<testing::WindowShow> windowShows;
  int screenshotSound = 0;        // loaded on the first screenshot
  int screenshotFailedSound = 0;  // loaded on the first screenshot that fails
  // Keys (by DirectInput code, pads' included), mouse and pad buttons
  // pressed since the last message pump: a tap shorter than a frame still
  // counts as down for one frame. Presses of a key the game has not seen
  // yet wait their turn, each shown for one frame after a frame up, so two
  // taps that land between the same two frames (a slow frame) are two.
  std::array<bool, 256> keysPressedThisFrame{};
  std::array<std::uint8_t, 256> keyTapsWaiting{};
  int buttonsPressedThisFrame = 0;
  bool padButtonPressedThisFrame = false;

  // Headless devices and hooks.
  testing::InputState headlessInput;
  testing::InputScript inputScript;
  testing::FrameHook frameHook;
  std::uint64_t frameLimit = 0;
};

Session& CurrentSession();

}  // namespace kit::detail
