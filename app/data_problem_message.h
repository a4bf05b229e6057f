// The text that tells the player why the game data was refused, shown in a
// message box and on stderr at start-up.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A screenful: the problems fill at most this many lines. A table damaged as
// a whole must not bury the first and most telling problems under thousands
// of lines, nor make a box taller than the screen.
inline constexpr std::size_t kShownDataProblemLines = 20;
// Lines are wrapped at blanks to this many columns (a double-byte character
// takes two), so that the box fits beside the game's 640-pixel window.
inline constexpr std::size_t kDataProblemColumns = 72;

// A heading, then as many whole problems as fit in kShownDataProblemLines
// wrapped lines (the first always), then "… and N more problems" when some
// were left out. CP932 bytes; control bytes from the data show as "?".
std::string ComposeDataProblemMessage(const std::vector<std::string>& problems);
