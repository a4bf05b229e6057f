// The text that tells the player why the game data was refused, shown in a
// message box and on stderr at start-up.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A screenful: the problems fill at most this many lines. A table damaged as
// a whole must not bury the first and most telling problems under thousands
// of lines, nor make a box taller than the screen.
inline constexpr std::size_t kShownDataProblemLines = 20;
// Lines are wrapped at blanks to this many columns (a double-byte character
// takes two), so that the box fits beside the game's 640-pixel window.
inline constexpr std::size_t kDataProblemColumns = 72;

// The list the refusing screen shows: first what the kit itself refused (a
// data file, archive or entry it would not read, and why, naming its path),
// then the game's problems that do not follow from those. The problems that
// only follow from a refused file (a table empty because its file was not
// read; `fileRefused` says which files were) are summed up in one line after
// the kit's, instead of being listed. The game's problems name their file
// first, up to the first ':'.
std::vector<std::string> DataProblemList(const std::vector<std::string>& kitRefusals,
                                         const std::vector<std::string>& problems,
                                         const std::function<bool(std::string_view file)>& fileRefused);

// A heading, then as many whole problems as fit in kShownDataProblemLines
// wrapped lines (the first always), then "… and N more problems" when some
// were left out. CP932 bytes; control bytes from the data show as "?".
std::string ComposeDataProblemMessage(const std::vector<std::string>& problems);
