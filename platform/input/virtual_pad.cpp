// The test seam's virtual game controller (see kit_testing.h), made with
// SDL's virtual joystick driver so the kit meets it through the same hot-plug
// and controller events as a real pad.
#include <SDL.h>

#include "platform/kit_testing.h"
#include "platform/session.h"

namespace kit::testing {

// The seam's numbers are SDL's.
constexpr bool Same(int seam, int sdl) { return seam == sdl; }
// The setters below pass the seam's numbers to SDL unconverted, so a mismatch has to stop the
// build.
static_assert(Same(kPadSouth, SDL_CONTROLLER_BUTTON_A) && Same(kPadEast, SDL_CONTROLLER_BUTTON_B) &&
              Same(kPadWest, SDL_CONTROLLER_BUTTON_X) && Same(kPadNorth, SDL_CONTROLLER_BUTTON_Y) &&
              Same(kPadBack, SDL_CONTROLLER_BUTTON_BACK) && Same(kPadGuide, SDL_CONTROLLER_BUTTON_GUIDE) &&
              Same(kPadStart, SDL_CONTROLLER_BUTTON_START) && Same(kPadUp, SDL_CONTROLLER_BUTTON_DPAD_UP) &&
              Same(kPadDown, SDL_CONTROLLER_BUTTON_DPAD_DOWN) &&
              Same(kPadLeft, SDL_CONTROLLER_BUTTON_DPAD_LEFT) &&
              Same(kPadRight, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) &&
              Same(kPadLeftX, SDL_CONTROLLER_AXIS_LEFTX) && Same(kPadLeftY, SDL_CONTROLLER_AXIS_LEFTY));

// Calling this again while a pad is attached changes nothing and returns true.
bool AttachVirtualPad() {
  detail::Session& session = detail::CurrentSession();
  if (session.virtualPad != nullptr) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
  SDL_VirtualJoystickDesc description{};
  description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  // Declares SDL's full set of axes and buttons, so that each number checked above exists on the
  // device.
  description.naxes = SDL_CONTROLLER_AXIS_MAX;
  description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  description.name = "Virtual pad";
  const int index = SDL_JoystickAttachVirtualEx(&description);
  if (index < 0) return false;
  // This joystick handle is only for driving the pad; the kit opens its own controller handle in
  // OpenPad when the added event arrives.
  session.virtualPad = SDL_JoystickOpen(index);
  if (session.virtualPad == nullptr) {
    // Undoes the attach, so a failed call leaves no device behind.
    SDL_JoystickDetachVirtual(index);
    return false;
  }
  return true;
}

// Does nothing without a pad. SDL applies the new state at its next joystick update, so events
// must be pumped before the change can be seen.
void SetVirtualPadButton(int button, bool down) {
  SDL_Joystick* pad = detail::CurrentSession().virtualPad;
  if (pad != nullptr) SDL_JoystickSetVirtualButton(pad, button, down ? SDL_PRESSED : SDL_RELEASED);
}

void SetVirtualPadAxis(int axis, int value) {
  SDL_Joystick* pad = detail::CurrentSession().virtualPad;
  // Clamped before the cast, because 40000 would otherwise wrap to -25536 and push the stick the
  // opposite way.
  if (pad != nullptr)
    SDL_JoystickSetVirtualAxis(pad, axis, static_cast<Sint16>(SDL_clamp(value, -32768, 32767)));
}

void DetachVirtualPad() {
  detail::Session& session = detail::CurrentSession();
  if (session.virtualPad == nullptr) return;
  // The id is taken while the handle is still open. Detaching needs a device index, which may have
  // changed since the attach, so the loop looks it up by this id.
  const SDL_JoystickID instance = SDL_JoystickInstanceID(session.virtualPad);
  SDL_JoystickClose(session.virtualPad);
  session.virtualPad = nullptr;
  for (int index = 0; index < SDL_NumJoysticks(); ++index) {
    if (SDL_JoystickGetDeviceInstanceID(index) == instance) SDL_JoystickDetachVirtual(index);
  }
}

}  // namespace kit::testing
