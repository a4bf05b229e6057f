// Keyboard, mouse and pad state, from SDL in a window and from the scripted
// devices when headless.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/kit.h"
#include "platform/kit_state.h"
#include "platform/scancode_map.h"
#include "platform/session.h"

namespace kit {
namespace {

using detail::CurrentSession;

// How long a headless WaitForInput waits for its script before it takes the
// missing input as the window being closed (ten minutes of frames).
constexpr int kHeadlessWaitLimit = 36000;

// A missing window counts as headless, so the readers below all choose the same source.
bool UsesScriptedDevices() { return detail::Kit().headless || CurrentSession().window == nullptr; }

float MouseScaleX() { return static_cast<float>(detail::Kit().settings.windowScaleX); }
float MouseScaleY() { return static_cast<float>(detail::Kit().settings.windowScaleY); }

bool AnyKeyDown(const char* states) {
  return std::any_of(states, states + 256, [](char down) { return down != 0; });
}

}  // namespace

// A null pointer gives -1; otherwise the caller must supply room for 256 bytes, as all of them are
// cleared first.
int GetKeyStates(char* states) {
  if (states == nullptr) return -1;
  std::memset(states, 0, 256);
  if (UsesScriptedDevices()) {
    const auto& keys = CurrentSession().headlessInput.keys;
    for (int code = 0; code < 256; ++code) states[code] = keys[static_cast<std::size_t>(code)] != 0 ? 1 : 0;
    return 0;
  }
  int count = 0;
  const Uint8* keyboard = SDL_GetKeyboardState(&count);
  for (int scancode = 0; scancode < count; ++scancode) {
    if (keyboard[scancode] == 0) continue;
    const int code = detail::DirectInputCode(scancode);
    if (code != 0) states[code] = 1;
  }
  // SDL's keyboard array shows only what is down now, so a key pressed and released between two
  // frames is added from the session's record. Code 0 stands for no key and is left out.
  const auto& tapped = CurrentSession().keysPressedThisFrame;
  for (int code = 1; code < 256; ++code) {
    if (tapped[static_cast<std::size_t>(code)]) states[code] = 1;
  }
  return 0;
}

int GetMouseButtons() {
  if (UsesScriptedDevices()) return CurrentSession().headlessInput.mouseButtons;
  const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
  // Starts from the presses recorded this frame, so a click already released still shows. The
  // masks are translated one by one because SDL orders the bits left, middle, right and the kit
  // left, right, middle.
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
    SDL_GetMouseState(&mouseX, &mouseY);
    // The division undoes the window scale and the cast drops the fraction: window x 641 at scale
    // 2 becomes 320.
    mouseX = static_cast<int>(mouseX / MouseScaleX());
    mouseY = static_cast<int>(mouseY / MouseScaleY());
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
    if (UsesScriptedDevices()) {
      if (CurrentSession().headlessInput.padButtonDown) return 1;
    } else {
      for (SDL_GameController* pad : CurrentSession().pads) {
        for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
          if (SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(button))) return 1;
        }
      }
    }
  }
  return 0;
}

// Returns 0 on a new key press and -1 on a close. Headless, the script is run tick by tick and
// each tick's keys are compared with the previous tick's, so a key held since before the call does
// not end the wait until it is released and pressed again.
int WaitForInput() {
  detail::Session& session = CurrentSession();
  if (UsesScriptedDevices()) {
    // This must be a copy: the script changes the session's keys in place, and a reference would
    // never differ from them.
    auto before = session.headlessInput.keys;
    for (int tick = 1; tick <= kHeadlessWaitLimit && !session.quitRequested; ++tick) {
      if (session.inputScript) session.inputScript(session.presentedFrames, tick, session.headlessInput);
      const auto& now = session.headlessInput.keys;
      for (std::size_t code = 0; code < now.size(); ++code) {
        if (now[code] != 0 && before[code] == 0) return 0;
      }
      before = now;
    }
    // Running out of ticks is recorded as a close, so a later headless wait returns -1 without
    // running the script while the flag stays set.
    session.quitRequested = true;
    return -1;
  }
  SDL_Event event;
  while (!session.quitRequested) {
    if (!SDL_WaitEvent(&event)) return -1;
    // Auto-repeat of a held key does not end the wait. The press that does is used up here and is
    // not passed to HandleEvent.
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0) return 0;
    detail::HandleEvent(event);
    // No frames are presented during the wait, so an exposed window has to be redrawn from this
    // loop.
    if (session.exposed) detail::ShowBackBuffer();
  }
  return -1;
}

}  // namespace kit
