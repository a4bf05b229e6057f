/*
 * Splits source lines into words at white space and reads whole words as integers.
 */
#include "tools/content/source_text.h"

#include <sstream>

namespace content {

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) {
    if (word[0] == '#') break;
    words.push_back(word);
  }
  return words;
}

bool ParseInt(const std::string& text, int& value) {
  try {
    std::size_t used = 0;
    value = std::stoi(text, &used);
    // "12x" leaves used at 2 of 3 and fails, though value already holds 12.
    return used == text.size();
  } catch (...) {
    return false;
  }
}

}  // namespace content
