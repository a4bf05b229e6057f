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

// What reading a save file's bytes gives: its contents, or, for a file the
// game refuses, why (naming the line, e.g. "line 7: character 12 is not in
// the character table (12 characters)").
struct SaveFileReading {
  std::optional<SaveFileContents> contents;
  std::string refusal;
};

// Reads the lines of a save file (LF ends a line; a last line without it
// still counts; blanks and a CR around a number are read past; an empty line
// reads as 0). Refused: a file that ends inside the six header lines, a line
// holding anything but one decimal number of int range, and a roster line
// naming a character outside a table of `characterCount` records. Party
// positions are not checked here: the load matches them as far as they go.
SaveFileReading ReadSaveFile(std::string_view bytes, std::size_t characterCount);

// The bytes of a save file: every value on its own line, each ended by LF.
std::string FormatSaveFile(const SaveFileContents& contents);

// A save file the game refuses is kept under this name beside it (with .1,
// .2, ... when the name is taken), so that no later save destroys it.
constexpr const char* kRefusedSaveSuffix = ".rejected";

// The record of one save or load.
class SaveData {
 public:
  // Reads "save.dat" and replaces money, bestStreak, roster and party with
  // it. False, changing nothing, when there is no file, when the file cannot
  // be read (no right to read it, a failing disk) or when it is refused. A
  // file that is there but not loaded is set aside (see kRefusedSaveSuffix),
  // the reason is written to stderr, and the state's home notice tells the
  // player; when it cannot be set aside, the state keeps it from being saved
  // over (keepUnloadedSave).
  bool Load(GameState& state);
  // Fills the record from the roster and replaces "save.dat" with it, so
  // that a power cut leaves the old file or the new one. A "save.dat" that
  // Load would refuse or cannot read (edited while the game ran, or the one
  // start-up could not set aside) is set aside first, and when that fails
  // it is not replaced. True when the new file is in place; `notice` then
  // says whether it is not yet sure to be on the disk, and on false why
  // nothing was saved.
  bool Write(GameState& state);

  // For each roster entry, in roster order, its character index.
  std::vector<int> memberCharacters;
  // The roster positions of the party members, ascending.
  std::array<int, kPartySize> partyPositions{kNoPartyPosition, kNoPartyPosition, kNoPartyPosition,
                                             kNoPartyPosition};
  // Why the last Load did not load an existing file (English, for stderr),
  // and the name it was set aside under (empty when it could not be).
  std::string refusal;
  std::string keptAs;
  // What the home menu's description line says about the last Load or
  // Write (CP932, the game's own words); empty lines when all went well.
  std::array<std::string, 2> notice;
};
