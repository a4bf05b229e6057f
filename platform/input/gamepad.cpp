/*
 * Turns controller buttons and the left stick into the DirectInput key codes the game reads.
 * Events come through HandlePadEvent, which opens and closes pads and queues a tap for each press,
 * while MergePadKeys polls the open pads for what is held down. Both use the session's pad list
 * and its stick arrows, stored by joystick instance id, so a change to one path's stick handling
 * affects the other.
 */
#include "platform/input/gamepad.h"

#include <algorithm>

#include "platform/input/key_taps.h"
#include "platform/session.h"

namespace kit::detail {
namespace {

constexpr int kKeyZ = 0x2C;
constexpr int kKeyX = 0x2D;
constexpr int kKeyLeftShift = 0x2A;
constexpr int kKeyC = 0x2E;
constexpr int kKeyUp = 0xC8;
constexpr int kKeyDown = 0xD0;
constexpr int kKeyLeft = 0xCB;
constexpr int kKeyRight = 0xCD;

// Searches by instance id because a device index can shift as pads come and go.
SDL_GameController* FindPad(SDL_JoystickID instance) {
  for (SDL_GameController* pad : CurrentSession().pads) {
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == instance) return pad;
  }
  return nullptr;
}

PadReading Read(SDL_GameController* pad) {
  PadReading reading;
  for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
    reading.buttons[static_cast<std::size_t>(button)] =
        SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(button)) != 0;
  }
  reading.leftX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
  reading.leftY = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
  return reading;
}

void MarkTap(int key) { QueueKeyTap(key); }

// The arrows a pad's left stick holds, by axis (0 X, 1 Y), kept between
// events so that only a crossing of the dead zone is a press.
std::array<int, 2>& StickHeld(SDL_JoystickID instance) { return CurrentSession().stickArrows[instance]; }

// Any axis other than left X lands in slot 1, so callers must filter out the other axes first.
std::size_t StickSlot(int axis) { return axis == SDL_CONTROLLER_AXIS_LEFTX ? 0 : 1; }

}  // namespace

int PadButtonKey(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return kKeyZ;
    case SDL_CONTROLLER_BUTTON_B:
      return kKeyX;
    case SDL_CONTROLLER_BUTTON_X:
      return kKeyLeftShift;
    case SDL_CONTROLLER_BUTTON_Y:
      return kKeyC;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return kKeyUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return kKeyDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return kKeyLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return kKeyRight;
    // Buttons such as Start and Back end here. QueueKeyTap ignores the 0, but the press still
    // counts for AnyPadButtonDown.
    default:
      return 0;
  }
}

int StickKey(int axis, int value, int held) {
  // SDL's stick axes grow to the right and downwards.
  int lower = 0, upper = 0;
  if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
    lower = kKeyLeft;
    upper = kKeyRight;
  } else if (axis == SDL_CONTROLLER_AXIS_LEFTY) {
    lower = kKeyUp;
    upper = kKeyDown;
  } else {
    return 0;
  }
  // The outer zone is tested first, so a swing straight to the other side changes the arrow at
  // once. At -7000 the left arrow stays if it was held, but is not pressed if it was not; at -6000
  // it is let go.
  if (value < -kStickDeadZone) return lower;
  if (value > kStickDeadZone) return upper;
  if (held == lower && value < -kStickReleaseZone) return lower;
  if (held == upper && value > kStickReleaseZone) return upper;
  return 0;
}

// Only sets flags and never clears them, so several pads and the keyboard can add to the same
// array.
void AddPadKeys(const PadReading& reading, char* states) {
  for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
    if (!reading.buttons[static_cast<std::size_t>(button)]) continue;
    if (const int key = PadButtonKey(button); key != 0) states[key] = 1;
  }
  if (const int key = StickKey(SDL_CONTROLLER_AXIS_LEFTX, reading.leftX); key != 0) states[key] = 1;
  if (const int key = StickKey(SDL_CONTROLLER_AXIS_LEFTY, reading.leftY); key != 0) states[key] = 1;
}

void OpenPad(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  // SDL also announces the pads present at start as newly added.
  if (FindPad(SDL_JoystickGetDeviceInstanceID(deviceIndex)) != nullptr) return;
  if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) CurrentSession().pads.push_back(pad);
}

void CloseAllPads() {
  for (SDL_GameController* pad : CurrentSession().pads) SDL_GameControllerClose(pad);
  // The list is emptied with the handles, since a closed pad left in it would be read by the next
  // MergePadKeys.
  CurrentSession().pads.clear();
  CurrentSession().stickArrows.clear();
}

bool HandlePadEvent(const SDL_Event& event) {
  Session& session = CurrentSession();
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      OpenPad(event.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      // Here the event's which is an instance id, whereas for an added pad it is a device index. A
      // pad that was never opened is not found, and the event still counts as handled.
      if (SDL_GameController* pad = FindPad(event.cdevice.which)) {
        SDL_GameControllerClose(pad);
        std::erase(session.pads, pad);
        // SDL gives a pad that is plugged in again a new instance id, so the old entry would not
        // be used again.
        session.stickArrows.erase(event.cdevice.which);
      }
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
      session.padButtonPressedThisFrame = true;
      MarkTap(PadButtonKey(event.cbutton.button));
      return true;
    case SDL_CONTROLLERAXISMOTION: {
      // A stick sends many motion events as it moves and jitters; the arrow
      // is pressed once, when it goes down.
      if (event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY)
        return true;
      int& held = StickHeld(event.caxis.which)[StickSlot(event.caxis.axis)];
      const int now = StickKey(event.caxis.axis, event.caxis.value, held);
      // Values 8500, 7000, 8200 queue one tap, as 7000 keeps the arrow held; 8500, 5000, 8200
      // queue two. A direct jump from left to right queues the right arrow.
      if (now != 0 && now != held) MarkTap(now);
      held = now;
      return true;
    }
    default:
      return false;
  }
}

void PumpPadEvents() {
  // Past this check the loop empties SDL's whole queue and drops events that are not a pad's, so
  // it must not run beside a window's own event loop.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandlePadEvent(event);
}

void MergePadKeys(char* states) {
  for (SDL_GameController* pad : CurrentSession().pads) {
    PadReading reading = Read(pad);
    // The stick's arrows as they are held, with the release zone.
    std::array<int, 2>& held = StickHeld(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)));
    // Written back to the state HandlePadEvent compares with, so a crossing seen here first is not
    // queued as a tap when its event arrives.
    held[0] = StickKey(SDL_CONTROLLER_AXIS_LEFTX, reading.leftX, held[0]);
    held[1] = StickKey(SDL_CONTROLLER_AXIS_LEFTY, reading.leftY, held[1]);
    // With the stick zeroed, AddPadKeys adds the buttons alone and the arrows come from held.
    reading.leftX = reading.leftY = 0;
    AddPadKeys(reading, states);
    for (const int key : held) {
      if (key != 0) states[key] = 1;
    }
  }
}

// Looks at buttons only; a leaning stick shows up through the key flags instead.
bool AnyPadButtonDown() {
  if (CurrentSession().padButtonPressedThisFrame) return true;
  const auto& pads = CurrentSession().pads;
  return std::any_of(pads.begin(), pads.end(), [](SDL_GameController* pad) {
    const PadReading reading = Read(pad);
    return std::find(reading.buttons.begin(), reading.buttons.end(), true) != reading.buttons.end();
  });
}

}  // namespace kit::detail
