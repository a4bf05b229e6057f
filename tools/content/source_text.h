// Reading the content sources: lines cut into words, with "#" starting a
// comment, and whole-word numbers.
#pragma once

#include <string>
#include <vector>

namespace content {

// The words of a line, up to the first word that starts with "#".
std::vector<std::string> Words(const std::string& line);

// True when the whole text is a decimal integer; value then holds it.
bool ParseInt(const std::string& text, int& value);

}  // namespace content
