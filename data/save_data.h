// The save file "save.dat": gold, the best corridor streak, the roster's
// character indices and which four roster entries form the party. One
// decimal integer per line, every line ended by LF, raw bytes in the working
// folder (not through the data archives). Written only by the home menu's
// "セーブ", read once at start-up.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_state.h"

constexpr const char* kSaveFileName = "save.dat";
// The header lines: gold, streak and the four party positions.
constexpr int kSaveHeaderLines = 2 + kPartySize;
// A party position that no roster entry fills; a load never matches it.
constexpr int kNoPartyPosition = -1;

// Everything one save file holds, as plain values.
struct SaveFileContents {
  int money = 0;
  int bestStreak = 0;
  std::array<int, kPartySize> partyPositions{kNoPartyPosition, kNoPartyPosition, kNoPartyPosition,
                                             kNoPartyPosition};
  std::vector<int> memberCharacters;
};

// The integer a line starts with, read like the C conversion: leading white
// space, an optional sign, digits up to the first other byte; no digits give
// 0. A value beyond the range of int is held at its nearest end.
int ReadSaveInteger(std::string_view line);

// The lines of a save file (LF ends a line; a last line without it still
// counts; a CR before the LF is read past like any other trailing byte).
// Nothing when the file ends inside the six header lines.
std::optional<SaveFileContents> ParseSaveFile(std::string_view bytes);

// The bytes of a save file: every value on its own line, each ended by LF.
std::string FormatSaveFile(const SaveFileContents& contents);

// The record of one save or load.
class SaveData {
 public:
  // Reads "save.dat" and replaces money, bestStreak, roster and party with
  // it. False, changing nothing, when the file cannot be read or ends inside
  // its header lines. Roster entries naming a character the table does not
  // hold are dropped.
  bool Load(GameState& state);
  // Fills the record from the roster and writes "save.dat". False when the
  // file could not be written; the earlier file is then left as it was.
  bool Write(const GameState& state);

  // For each roster entry, in roster order, its character index.
  std::vector<int> memberCharacters;
  // The roster positions of the party members, ascending.
  std::array<int, kPartySize> partyPositions{kNoPartyPosition, kNoPartyPosition, kNoPartyPosition,
                                             kNoPartyPosition};
};
