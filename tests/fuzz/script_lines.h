// Fuzz input as a script file: lines end at CR LF, and a line longer than
// 599 bytes comes in pieces, as the script reader gives them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline std::vector<std::string> ScriptLines(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kLongestLine = 599;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  while (!rest.empty()) {
    std::size_t end = rest.find("\r\n");
    const std::size_t length = end == std::string_view::npos ? rest.size() : end;
    if (length > kLongestLine) {
      lines.emplace_back(rest.substr(0, kLongestLine));
      rest.remove_prefix(kLongestLine);
      continue;
    }
    // The reader stops a line at a zero byte.
    const std::string_view line = rest.substr(0, length);
    lines.emplace_back(line.substr(0, line.find('\0')));
    rest.remove_prefix(end == std::string_view::npos ? length : length + 2);
  }
  return lines;
}
