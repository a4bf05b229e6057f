// Which font file draws a face: fontconfig's choice on the desktop, the font
// the page ships in the browser.
#pragma once

#include <string>

namespace kit::detail {

struct FontFile {
  std::string path;  // empty when there is none
  int index = 0;     // the face within the file
};

// The default face (empty name) is a Japanese gothic with half-width Latin
// letters. Says once, on stderr, when no font covers Japanese.
FontFile FindFontFile(const std::string& faceName);
// Releases what the look-ups hold (fontconfig's configuration), once the
// fonts they found are closed.
void ForgetFontFiles();

}  // namespace kit::detail
