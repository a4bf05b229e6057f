#include "data/data_validation.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "app/game_state.h"
#include "data/charactor_data.h"
#include "data/csv_reader.h"
#include "data/spell_data.h"
#include "data/stage_data.h"

namespace {

constexpr const char* kCharacterFile = "file/charaData.csv";
constexpr const char* kEnemyFile = "file/enemyData.csv";
constexpr const char* kSpellFile = "file/spellData.csv";
constexpr const char* kEffectFile = "file/effect.csv";

// A new game puts the first four characters into the party.
constexpr std::size_t kMinCharacters = 4;
// Recruitment draws a rarity from 1 to 5 and then a character of it.
constexpr int kLowestRarity = 1;
constexpr int kHighestRarity = 5;
// The corridor uses tiers 0 to 7.
constexpr std::size_t kMinEndlessTiers = kTopEndlessTier + 1;
// A wave's enemies stand 150 pixels apart, centred on the screen: five fill
// it from x 20 to x 620; a sixth and more would fight off the screen, where
// the player can neither see nor knowingly target them.
constexpr std::size_t kMostWaveEnemies = 5;

// The ranges of the numbers the battle computes with. They leave a real game
// plenty of room (bosses with hundreds of thousands of HP) and keep every
// amount the battle works out far inside an int and exact in a float:
// (9999 stat + 4 buff levels) x 18 (the top random factor) x 10 (the top
// rate) is 1,800,540 a part; both parts, doubled for a weakness and taken
// 1.5 times for a critical hit, make 10,801,620, below the 16,777,216 up to
// which a float holds every whole number. Defence and spirit take an eighth
// off per point, one step at a time, so their bound also bounds that loop.
constexpr int kMostHp = 999'999;
constexpr int kMostSp = 99'999;
constexpr int kMostStat = 9'999;
constexpr int kMostSpellCost = 9'999;
constexpr int kMostRate = 10;

enum class NumberKind { Integer, Real };

struct NumberColumn {
  std::size_t column;
  const char* field;
  NumberKind kind;
  int low;
  int high;
};

constexpr NumberColumn kStatColumns[] = {
    {2, "hp", NumberKind::Integer, 1, kMostHp},       {3, "sp", NumberKind::Integer, 0, kMostSp},
    {4, "attack", NumberKind::Integer, 0, kMostStat}, {5, "defence", NumberKind::Integer, 0, kMostStat},
    {6, "magic", NumberKind::Integer, 0, kMostStat},  {7, "spirit", NumberKind::Integer, 0, kMostStat},
    {8, "speed", NumberKind::Integer, 0, kMostStat},  {9, "luck", NumberKind::Integer, 0, kMostStat},
};
constexpr NumberColumn kRarityColumn = {13, "rarity", NumberKind::Integer, kLowestRarity, kHighestRarity};
constexpr NumberColumn kSpellNumberColumns[] = {
    {2, "cost", NumberKind::Integer, 0, kMostSpellCost},
    {4, "physicalRate", NumberKind::Real, 0, kMostRate},
    {5, "magicRate", NumberKind::Real, 0, kMostRate},
    // Any non-zero value reads as "all targets"; only 0 and 1 are written.
    {6, "allTargets", NumberKind::Integer, 0, 1},
};
constexpr NumberColumn kFrameCountColumn = {2, "frameCount", NumberKind::Integer, 1, kMaxSpriteFrames};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number at the start of a cell as the tables read it, without the
// blanks before it and the text after it: "-10" of " -10HP".
std::string LeadingNumber(std::string_view cell, NumberKind kind) {
  std::size_t start = 0;
  while (start < cell.size() && IsBlank(cell[start])) ++start;
  if (kind == NumberKind::Real) {
    const std::string text(cell.substr(start));  // strtof needs the NUL
    char* end = nullptr;
    std::strtof(text.c_str(), &end);
    return text.substr(0, static_cast<std::size_t>(end - text.c_str()));
  }
  std::size_t end = start;
  if (end < cell.size() && (cell[end] == '+' || cell[end] == '-')) ++end;
  while (end < cell.size() && IsDigit(cell[end])) ++end;
  return std::string(cell.substr(start, end - start));
}

std::string HexByte(char c) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const auto byte = static_cast<unsigned char>(c);
  return std::string("0x") + kDigits[byte >> 4] + kDigits[byte & 0x0F];
}

// "1 cell", "3 cells".
std::string Count(std::size_t count, const char* one, const char* many) {
  std::string text = std::to_string(count);
  text += ' ';
  text += count == 1 ? one : many;
  return text;
}

// True when some row of the table holds a byte the reader counted as `what`.
bool AnyReading(const CsvTable& table, int kit::DataLineReport::*what) {
  for (const CsvRowReading& reading : table.readings) {
    if (reading.line.*what > 0) return true;
  }
  return false;
}

// One data file as the game reads it, with the rows whose cells are what
// their author wrote. A row is unusable when the line reader joined two
// lines into it or cut a line into several: its cells are then not the
// columns the author meant, and checking them would only bury the one
// message that says what happened under a cell error per column.
struct ScreenedTable {
  std::string path;
  CsvTable table;
  std::vector<bool> usable;
  // False when no line of the file ends with CR LF: the whole file is one
  // long line, and nothing read from it can be checked or looked up.
  bool readable = true;
  // "file:line: what" texts of the reading problems, in file order.
  std::vector<std::pair<int, std::string>> problems;
};

ScreenedTable Screen(std::string path) {
  ScreenedTable screened;
  screened.table = ReadCsv(path.c_str());
  screened.path = std::move(path);
  const CsvTable& table = screened.table;
  screened.usable.assign(table.rows.size(), true);
  if (table.rows.empty()) return screened;

  // The reader counts lines by their CR LF ends: a file without one is read
  // 999 bytes at a time, every piece on line 1.
  if (table.lineNumbers.back() == table.lineNumbers.front()) {
    const char* what = AnyReading(table, &kit::DataLineReport::loneLfs)
                           ? "lines end with LF only; the game's tables need CR LF"
                       : AnyReading(table, &kit::DataLineReport::loneCrs)
                           ? "lines end with CR only; the game's tables need CR LF"
                           : nullptr;
    if (what != nullptr) {
      screened.readable = false;
      screened.usable.assign(table.rows.size(), false);
      screened.problems.emplace_back(0, what);
      return screened;
    }
  }

  // Explains what the reader reported for each row.
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const kit::DataLineReport& read = table.readings[r].line;
    const int line = table.lineNumbers[r];
    // Each line end a double-byte character took moves the file on by a line.
    int linesPassed = 0;
    for (const std::uint8_t leadByte : read.leadBytesBeforeCrLf) {
      screened.problems.emplace_back(line + linesPassed,
                                     "the line ends inside a double-byte character (byte " +
                                         HexByte(static_cast<char>(leadByte)) +
                                         " before CR LF); the next row was read into this one");
      ++linesPassed;
      screened.usable[r] = false;
    }
    if (read.loneLfs > 0) {
      screened.problems.emplace_back(line + linesPassed,
                                     "the line ends with LF only, so the next row was read into this one; "
                                     "the game's tables need CR LF");
      screened.usable[r] = false;
    }
    if (read.end == kit::DataLineEnd::kNul) {
      std::string what = "a NUL byte ends the row; the game skips the bytes read with it";
      if (read.lineEndsSkipped > 0) {
        what += ", which run over " +
                Count(static_cast<std::size_t>(read.lineEndsSkipped), "line end", "line ends");
      }
      screened.problems.emplace_back(line + linesPassed, what);
      screened.usable[r] = false;
    }
    // A cut line: this row and the rows that carry on with it.
    if (read.end == kit::DataLineEnd::kCut && !table.readings[r].continuesCutLine) {
      std::size_t pieces = 1;
      while (r + pieces < table.rows.size() && table.readings[r + pieces].continuesCutLine) ++pieces;
      screened.problems.emplace_back(line, "the line is longer than " + std::to_string(kCsvLineLimit) +
                                               " bytes; the game reads it as " + std::to_string(pieces) +
                                               " rows");
    }
    if (read.end == kit::DataLineEnd::kCut || table.readings[r].continuesCutLine) screened.usable[r] = false;
  }
  return screened;
}

class DataChecker {
 public:
  explicit DataChecker(const GameState& state)
      : state_(state),
        characters_(Screen(kCharacterFile)),
        enemies_(Screen(kEnemyFile)),
        spells_(Screen(kSpellFile)),
        effects_(Screen(kEffectFile)),
        tiers_(Screen(kEndlessTierFile)) {
    for (int i = 0; i < kStageCount; ++i) stages_.push_back(Screen(StageFilePath(i)));
  }

  std::vector<std::string> TakeMessages() { return std::move(messages_); }

  // How the files were read comes first: a joined or cut line explains the
  // problems it causes in the tables that look names up in it.
  void CheckReading() {
    for (const ScreenedTable* file : {&characters_, &enemies_, &spells_, &effects_})
      ReportReadingProblems(*file);
    for (const ScreenedTable& file : stages_) ReportReadingProblems(file);
    ReportReadingProblems(tiers_);
  }

  void CheckCharacters() {
    const ScreenedTable& file = characters_;
    for (std::size_t r = 1; r < file.table.rows.size(); ++r) {
      if (!file.usable[r]) continue;
      const CsvRow& row = file.table.rows[r];
      const int line = file.table.lineNumbers[r];
      if (!HasCells(kCharacterFile, line, row, kCharacterColumns,
                    "a character row needs name, id, 8 stats, picture, caption, weakness and rarity")) {
        continue;
      }
      for (const NumberColumn& stat : kStatColumns) CheckNumber(kCharacterFile, line, row, stat);
      CheckNumber(kCharacterFile, line, row, kRarityColumn);
      CheckSpellIds(kCharacterFile, line, row, kCharacterColumns);
    }
    if (!file.readable) return;

    if (state_.characters.size() < kMinCharacters) {
      Report(kCharacterFile, 0,
             Count(state_.characters.size(), "character", "characters") + "; a new game needs at least " +
                 std::to_string(kMinCharacters) + " for its party");
    }
    for (int rarity = kLowestRarity; rarity <= kHighestRarity; ++rarity) {
      bool found = false;
      for (const auto& character : state_.characters) found = found || character->rarity == rarity;
      if (!found) {
        Report(kCharacterFile, 0,
               "no character of rarity " + std::to_string(rarity) +
                   "; recruitment can draw every rarity from 1 to 5");
      }
    }
  }

  void CheckEnemies() {
    const ScreenedTable& file = enemies_;
    for (std::size_t r = 1; r < file.table.rows.size(); ++r) {
      if (!file.usable[r]) continue;
      const CsvRow& row = file.table.rows[r];
      const int line = file.table.lineNumbers[r];
      if (!HasCells(kEnemyFile, line, row, kEnemyColumns,
                    "an enemy row needs name, id, 8 stats, picture and weakness")) {
        continue;
      }
      for (const NumberColumn& stat : kStatColumns) CheckNumber(kEnemyFile, line, row, stat);
      if (row.size() == kEnemyColumns) {
        Report(kEnemyFile, line, "enemy \"" + row[1] + "\" has no spells; an enemy needs one to act");
      }
      CheckSpellIds(kEnemyFile, line, row, kEnemyColumns);
    }
  }

  void CheckSpells() {
    const ScreenedTable& file = spells_;
    for (std::size_t r = 1; r < file.table.rows.size(); ++r) {
      if (!file.usable[r]) continue;
      const CsvRow& row = file.table.rows[r];
      const int line = file.table.lineNumbers[r];
      if (!HasCells(kSpellFile, line, row, kSpellColumns,
                    "a spell row needs name, id, cost, element, physicalRate, magicRate, allTargets, "
                    "effectName, description and soundName")) {
        continue;
      }
      for (const NumberColumn& number : kSpellNumberColumns) CheckNumber(kSpellFile, line, row, number);
    }
    if (file.readable && FindSpell(state_.spellTable, "fight") == nullptr) {
      Report(kSpellFile, 0, "no spell has the id \"fight\", the basic attack");
    }
  }

  void CheckEffects() {
    const ScreenedTable& file = effects_;
    for (std::size_t r = 1; r < file.table.rows.size(); ++r) {
      if (!file.usable[r]) continue;
      const CsvRow& row = file.table.rows[r];
      const int line = file.table.lineNumbers[r];
      if (!HasCells(kEffectFile, line, row, kEffectColumns,
                    "an effect row needs name, image file and frameCount")) {
        continue;
      }
      CheckNumber(kEffectFile, line, row, kFrameCountColumn);
    }
  }

  void CheckStages() {
    for (const ScreenedTable& file : stages_) {
      const std::string& path = file.path;
      const CsvTable& table = file.table;
      if (!file.readable) continue;
      if (table.rows.empty()) {
        Report(path, 0, "missing or empty; a stage needs a name row and at least one wave row");
        continue;
      }
      if (file.usable[0]) {
        HasCells(path, table.lineNumbers[0], table.rows[0], 1, "the first row holds the stage name");
      }
      if (table.rows.size() < 2) Report(path, 0, "no wave row after the name row");
      for (std::size_t r = 1; r < table.rows.size(); ++r) {
        if (!file.usable[r]) continue;
        const CsvRow& row = table.rows[r];
        const int line = table.lineNumbers[r];
        if (row.empty()) Report(path, line, "a wave row without enemies");
        if (row.size() > kMostWaveEnemies) {
          Report(path, line,
                 "a wave of " + std::to_string(row.size()) + " enemies; the battle screen holds at most " +
                     std::to_string(kMostWaveEnemies) + " (x 20 to 620)");
        }
        CheckEnemyKeys(path, line, row);
      }
    }
    if (state_.stageTable.size() < static_cast<std::size_t>(kStageCount)) {
      Report("file/stage/", 0,
             Count(state_.stageTable.size(), "stage was", "stages were") + " loaded; the game needs " +
                 std::to_string(kStageCount) + " (stage0.csv to stage4.csv)");
    }
  }

  void CheckEndlessTiers() {
    const ScreenedTable& file = tiers_;
    const CsvTable& table = file.table;
    if (!file.readable) return;
    if (table.rows.size() < kMinEndlessTiers) {
      Report(kEndlessTierFile, 0,
             Count(table.rows.size(), "tier row", "tier rows") + "; the corridor needs at least " +
                 std::to_string(kMinEndlessTiers));
    }
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
      if (!file.usable[r]) continue;
      const int line = table.lineNumbers[r];
      if (table.rows[r].empty())
        Report(kEndlessTierFile, line, "tier " + std::to_string(r) + " has no enemies");
      CheckEnemyKeys(kEndlessTierFile, line, table.rows[r]);
    }
  }

 private:
  // "file:line: what" or, for a whole file, "file: what". A message already
  // given is not given again (the pieces of one long line would repeat it).
  void Report(std::string_view file, int line, const std::string& what) {
    std::string message(file);
    if (line > 0) {
      message += ':';
      message += std::to_string(line);
    }
    message += ": ";
    message += what;
    if (!given_.insert(message).second) return;
    messages_.push_back(std::move(message));
  }

  void ReportReadingProblems(const ScreenedTable& file) {
    for (const auto& [line, what] : file.problems) Report(file.path, line, what);
  }

  bool HasCells(std::string_view file, int line, const CsvRow& row, std::size_t needed, const char* why) {
    if (row.size() >= needed) return true;
    Report(file, line,
           Count(row.size(), "cell", "cells") + " where " + std::to_string(needed) + " are needed (" + why +
               "; empty cells do not count)");
    return false;
  }

  // The cell starts with a number, and the number lies in its column's range.
  bool CheckNumber(std::string_view file, int line, const CsvRow& row, const NumberColumn& number) {
    const std::string& cell = row[number.column];
    const bool isInteger = number.kind == NumberKind::Integer;
    if (!(isInteger ? CellHasInt(cell) : CellHasReal(cell))) {
      Report(file, line, std::string(number.field) + " \"" + cell + "\" is not a number");
      return false;
    }
    // Compared as the game reads them; a float beyond its range reads as
    // infinity, and an int beyond its range stops at the int's ends.
    const bool inRange = isInteger ? CellToInt(cell) >= number.low && CellToInt(cell) <= number.high
                                   : CellToFloat(cell) >= static_cast<float>(number.low) &&
                                         CellToFloat(cell) <= static_cast<float>(number.high);
    if (!inRange) {
      Report(file, line,
             std::string(number.field) + " " + LeadingNumber(cell, number.kind) + " is outside " +
                 std::to_string(number.low) + ".." + std::to_string(number.high));
    }
    return inRange;
  }

  void CheckSpellIds(std::string_view file, int line, const CsvRow& row, std::size_t firstColumn) {
    if (!spells_.readable) return;  // its own message says why nothing is found
    for (std::size_t column = firstColumn; column < row.size(); ++column) {
      if (FindSpell(state_.spellTable, row[column]) == nullptr) {
        Report(file, line, "spell \"" + row[column] + "\" names no spell in " + kSpellFile);
      }
    }
  }

  void CheckEnemyKeys(std::string_view file, int line, const CsvRow& row) {
    if (!enemies_.readable) return;
    for (const std::string& key : row) {
      if (FindEnemyData(state_.enemies, key) == nullptr) {
        Report(file, line, "enemy \"" + key + "\" names no enemy in " + kEnemyFile);
      }
    }
  }

  const GameState& state_;
  ScreenedTable characters_;
  ScreenedTable enemies_;
  ScreenedTable spells_;
  ScreenedTable effects_;
  ScreenedTable tiers_;
  std::vector<ScreenedTable> stages_;
  std::vector<std::string> messages_;
  std::set<std::string> given_;
};

}  // namespace

std::vector<std::string> ValidateGameData(const GameState& state) {
  DataChecker checker(state);
  checker.CheckReading();
  checker.CheckCharacters();
  checker.CheckEnemies();
  checker.CheckSpells();
  checker.CheckEffects();
  checker.CheckStages();
  checker.CheckEndlessTiers();
  return checker.TakeMessages();
}
