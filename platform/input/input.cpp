// The kit's input wing: keyboard, mouse and pad state, from SDL in a window
// and from the scripted devices when headless.
//
// Where a key's state is decided. GetKeyStates gives the game one flag per
// key (DirectInput code) a frame; the game's hold counts (app/input_sampling)
// add one for each frame the flag is down and go to 0 on a frame it is up.
// What each source does to the flag, in the order GetKeyStates applies them:
//
//   source                      | the key's flag this frame
//   ----------------------------+-------------------------------------------------
//   keyboard, held              | down while held (the script's keys headless)
//   pad button or d-pad, held   | down for its key: south Z, east X, west Left
//                               | Shift, north C, the d-pad the arrows
//   left stick                  | down for its arrow from a lean past the press
//                               | threshold until it is back inside the release
//                               | threshold (gamepad.h); a push queues one tap
//   tap queue                   | a key or pad button pressed since the last
//                               | message pump queues a tap (at most 8 wait per
//                               | key); each pump shows one waiting tap as down
//                               | for one frame, with a frame between two taps
//                               | where the tap shows nothing. Taps only ever
//                               | add: a held key stays down whatever its taps
//   kit keys                    | always up, whatever the sources above say:
//                               | F11, F12, Tab, and Return while Alt is down
//                               | (kit_keys.h); they act in the kit alone
//
// So a tap shorter than a frame gives a hold count of 1 for one frame, two
// taps between the same two frames give 1, 0, 1, and a key held gives 1, 2,
// 3... however many times it was pressed.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/graphics/screen_scaling.h"
#include "platform/input/gamepad.h"
#include "platform/input/key_taps.h"
#include "platform/input/kit_keys.h"
#include "platform/input/scancode_map.h"
#include "platform/kit.h"
#include "platform/kit_state.h"
#include "platform/session.h"

namespace kit {
namespace detail {

void QueueKeyTap(int code) {
  // A handful of waiting presses is more than any player makes in one frame;
  // beyond it a stuck stream of events cannot pile up.
  constexpr std::uint8_t kMostTapsWaiting = 8;
  if (code <= 0 || code >= 256) return;
  std::uint8_t& waiting = CurrentSession().keyTapsWaiting[static_cast<std::size_t>(code)];
  if (waiting < kMostTapsWaiting) ++waiting;
}

void ShowWaitingKeyTaps() {
  Session& session = CurrentSession();
  for (std::size_t code = 0; code < session.keysPressedThisFrame.size(); ++code) {
    if (session.keysPressedThisFrame[code]) {
      session.keysPressedThisFrame[code] = false;
    } else if (session.keyTapsWaiting[code] > 0) {
      --session.keyTapsWaiting[code];
      session.keysPressedThisFrame[code] = true;
    }
  }
}

}  // namespace detail

namespace {

using detail::CurrentSession;

bool UsesScriptedDevices() { return detail::Kit().headless || CurrentSession().window == nullptr; }

bool AnyKeyDown(const char* states) {
  return std::any_of(states, states + 256, [](char down) { return down != 0; });
}

}  // namespace

int GetKeyStates(char* states) {
  if (states == nullptr) return -1;
  std::memset(states, 0, 256);
  if (UsesScriptedDevices()) {
    const auto& keys = CurrentSession().headlessInput.keys;
    for (int code = 0; code < 256; ++code) states[code] = keys[static_cast<std::size_t>(code)] != 0 ? 1 : 0;
  } else {
    int count = 0;
    const Uint8* keyboard = SDL_GetKeyboardState(&count);
    for (int scancode = 0; scancode < count; ++scancode) {
      if (keyboard[scancode] == 0) continue;
      const int code = detail::DirectInputCode(scancode);
      if (code != 0) states[code] = 1;
    }
  }
  // Pads play as keys; keys and pad buttons tapped between two frames count
  // as down for this one.
  detail::MergePadKeys(states);
  const auto& tapped = CurrentSession().keysPressedThisFrame;
  for (int code = 1; code < 256; ++code) {
    if (tapped[static_cast<std::size_t>(code)]) states[code] = 1;
  }
  detail::RemoveKitKeys(states);
  return 0;
}

int GetMouseButtons() {
  if (UsesScriptedDevices()) return CurrentSession().headlessInput.mouseButtons;
  const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
  int result = CurrentSession().buttonsPressedThisFrame;
  if (buttons & SDL_BUTTON_LMASK) result |= kMouseLeft;
  if (buttons & SDL_BUTTON_RMASK) result |= kMouseRight;
  if (buttons & SDL_BUTTON_MMASK) result |= kMouseMiddle;
  return result;
}

int GetMousePosition(int* x, int* y) {
  int mouseX = 0, mouseY = 0;
  if (UsesScriptedDevices()) {
    mouseX = CurrentSession().headlessInput.mouseX;
    mouseY = CurrentSession().headlessInput.mouseY;
  } else {
    // From window pixels to the back buffer's, as the picture is placed.
    SDL_GetMouseState(&mouseX, &mouseY);
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(CurrentSession().window, &windowWidth, &windowHeight);
    const detail::KitSettings& settings = detail::Kit().settings;
    const detail::ScaledView view =
        detail::FitBackBuffer(windowWidth, windowHeight, settings.screenWidth, settings.screenHeight);
    const detail::BufferPoint point =
        detail::WindowToBackBuffer(view, mouseX, mouseY, settings.screenWidth, settings.screenHeight);
    mouseX = point.x;
    mouseY = point.y;
  }
  if (x != nullptr) *x = mouseX;
  if (y != nullptr) *y = mouseY;
  return 0;
}

int AnyInputDown(int devices) {
  if (devices & kInputKeyboard) {
    char keys[256];
    GetKeyStates(keys);
    if (AnyKeyDown(keys)) return 1;
  }
  if ((devices & kInputMouse) && GetMouseButtons() != 0) return 1;
  if (devices & kInputPad) {
    if (UsesScriptedDevices() && CurrentSession().headlessInput.padButtonDown) return 1;
    if (detail::AnyPadButtonDown()) return 1;
  }
  return 0;
}

}  // namespace kit
