/*
 * Ends every line with CR LF, the last included; no lines give an empty text.
 */
#include "tests/support/test_tables.h"

namespace test_support {

std::string CrLfLines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

}  // namespace test_support
