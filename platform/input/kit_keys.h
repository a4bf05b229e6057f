// The keys the kit keeps for itself: F11 and Alt+Enter toggle full screen,
// F12 saves a screenshot, Tab held runs the battles fast. None of them
// reaches the game's key flags, so the game plays the same whether the
// player uses them or not.
#pragma once

namespace kit::detail {

constexpr int kKeyTab = 0x0F;
constexpr int kKeyReturn = 0x1C;
constexpr int kKeyLeftAlt = 0x38;
constexpr int kKeyRightAlt = 0xB8;
constexpr int kKeyF11 = 0x57;
constexpr int kKeyF12 = 0x58;

// Whether a key (DirectInput code) is the kit's while Alt is or is not down.
bool IsKitKey(int code, bool altDown);
// Clears the kit's own keys from 256 key flags indexed by DirectInput code
// (Return only while an Alt key is down, as it then toggles full screen).
void RemoveKitKeys(char* states);

}  // namespace kit::detail
