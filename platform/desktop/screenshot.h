// Screenshots: the frame on screen saved at the back buffer's own size as a
// PNG in the player's pictures folder, named after the game and the time,
// never over an existing file.
#pragma once

#include <SDL.h>

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace kit::detail {

// The pictures folder named in the text of a user-dirs.dirs file (the
// last XDG_PICTURES_DIR line, "$HOME/..." or an absolute path, as the
// xdg-user-dir command reads it), or nothing when the file names none.
std::optional<std::string> PicturesFolderFromUserDirs(std::string_view text, const std::string& home);
// The folder screenshots go to: the one named in
// $XDG_CONFIG_HOME/user-dirs.dirs (~/.config when unset), else ~/Pictures.
// Empty when there is no home folder to go by.
std::string ScreenshotFolder(const char* configHome, const char* home);
// "velmaria-2026-12-17-05-31-12.png"; the second file of the same second
// gets "-2" before the extension, and so on. The game's name is the window
// caption in lower case, other characters than letters and digits as '-'.
std::string ScreenshotFileName(const std::string& caption, const std::tm& time, int attempt);
// Writes the surface as a new PNG file in the folder (made when missing);
// the path written, or empty on failure (a file cut short by a failing
// write, flush or close is removed).
std::string SaveScreenshot(SDL_Surface* frame, const std::string& folder, const std::string& caption,
                           const std::tm& time);
// F12: saves the frame on screen and confirms with a short "po", or plays
// the game's refusing "x" when it could not be saved. True when saved.
bool TakeScreenshot();

// Writes a new file that must not exist yet (never replacing one), flushed
// to disk and closed, through the kit's file-system calls (kit_testing.h
// lets a test make one fail). 0, or the error number (EEXIST when the name
// is taken); what a failed write left is removed. (The kit's plain files.)
int WriteNewFile(const std::string& path, const void* bytes, std::size_t size);

}  // namespace kit::detail
