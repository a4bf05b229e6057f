// The screen that refuses the game data: the problems, drawn in the game's
// own window with the game's font. The desktop's message box draws only
// Latin text on many systems, and the problems quote the tables' Japanese
// names; the game's font draws them as the game does.
#pragma once

#include <string>

// Writes `message` (lines split by "\n", CP932) to stderr, then shows it in
// the window until the window is closed or Z, X, Return or Escape is
// pressed. Needs the kit started.
void ShowDataProblems(const std::string& message, int font);
