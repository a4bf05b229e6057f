// SDL's scan codes (USB usage numbers) to the DirectInput keyboard codes
// (PC scan code set 1) that the game indexes its key flags by.
#pragma once

namespace kit::detail {

// The DirectInput code of an SDL scan code, or 0 for keys the game cannot see.
int DirectInputCode(int sdlScancode);

}  // namespace kit::detail
