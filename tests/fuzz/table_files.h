// Fuzz input as the game's ten data tables: the bytes are cut at every form
// feed (0x0C, a byte no table holds) into the files below, in this order. A
// piece left empty, or missing at the end, is a file that does not exist;
// pieces past the tenth are ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

inline constexpr const char* kTableFiles[] = {
    "file/charaData.csv",    "file/enemyData.csv",    "file/spellData.csv",    "file/effect.csv",
    "file/stage/stage0.csv", "file/stage/stage1.csv", "file/stage/stage2.csv", "file/stage/stage3.csv",
    "file/stage/stage4.csv", "file/stage/mugen.csv",
};
inline constexpr char kTableSeparator = '\f';

inline std::vector<std::string_view> SplitTableFiles(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> pieces;
  while (pieces.size() < std::size(kTableFiles)) {
    const std::size_t end = rest.find(kTableSeparator);
    pieces.push_back(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  pieces.resize(std::size(kTableFiles));
  return pieces;
}
