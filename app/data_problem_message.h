// The text that tells the player why the game data was refused, shown in a
// message box and on stderr at start-up.
#pragma once

#include <string>
#include <vector>

// Problems shown at most: a screenful. A table damaged as a whole (a 10 MB
// line, a file saved with the wrong line ends) must not bury the first and
// most telling problems under thousands of lines.
inline constexpr std::size_t kShownDataProblems = 20;

// A heading, then the first kShownDataProblems problems one a line, then
// "… and N more problems" when there were more. CP932 bytes.
std::string ComposeDataProblemMessage(const std::vector<std::string>& problems);
