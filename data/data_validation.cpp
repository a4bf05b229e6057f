#include "data/data_validation.h"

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

enum class NumberKind { Integer, Real };

struct NumberColumn {
  std::size_t column;
  const char* field;
  NumberKind kind;
};

constexpr NumberColumn kStatColumns[] = {
    {2, "hp", NumberKind::Integer},     {3, "sp", NumberKind::Integer},
    {4, "attack", NumberKind::Integer}, {5, "defence", NumberKind::Integer},
    {6, "magic", NumberKind::Integer},  {7, "spirit", NumberKind::Integer},
    {8, "speed", NumberKind::Integer},  {9, "luck", NumberKind::Integer},
};
constexpr NumberColumn kRarityColumn = {13, "rarity", NumberKind::Integer};
constexpr NumberColumn kSpellNumberColumns[] = {
    {2, "cost", NumberKind::Integer},
    {4, "physicalRate", NumberKind::Real},
    {5, "magicRate", NumberKind::Real},
    {6, "allTargets", NumberKind::Integer},
};
constexpr NumberColumn kFrameCountColumn = {2, "frameCount", NumberKind::Integer};

// "1 cell", "3 cells".
std::string Count(std::size_t count, const char* one, const char* many) {
  std::string text = std::to_string(count);
  text += ' ';
  text += count == 1 ? one : many;
  return text;
}

class DataChecker {
 public:
  explicit DataChecker(const GameState& state) : state_(state) {}

  std::vector<std::string> TakeMessages() { return std::move(messages_); }

  void CheckCharacters() {
    const CsvTable table = ReadCsv(kCharacterFile);
    for (std::size_t r = 1; r < table.rows.size(); ++r) {
      const CsvRow& row = table.rows[r];
      const int line = table.lineNumbers[r];
      if (!HasCells(kCharacterFile, line, row, kCharacterColumns,
                    "a character row needs name, id, 8 stats, picture, caption, weakness and rarity")) {
        continue;
      }
      for (const NumberColumn& stat : kStatColumns) CheckNumber(kCharacterFile, line, row, stat);
      CheckNumber(kCharacterFile, line, row, kRarityColumn);
      CheckSpellIds(kCharacterFile, line, row, kCharacterColumns);
    }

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
    const CsvTable table = ReadCsv(kEnemyFile);
    for (std::size_t r = 1; r < table.rows.size(); ++r) {
      const CsvRow& row = table.rows[r];
      const int line = table.lineNumbers[r];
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
    const CsvTable table = ReadCsv(kSpellFile);
    for (std::size_t r = 1; r < table.rows.size(); ++r) {
      const CsvRow& row = table.rows[r];
      const int line = table.lineNumbers[r];
      if (!HasCells(kSpellFile, line, row, kSpellColumns,
                    "a spell row needs name, id, cost, element, physicalRate, magicRate, allTargets, "
                    "effectName, description and soundName")) {
        continue;
      }
      for (const NumberColumn& number : kSpellNumberColumns) CheckNumber(kSpellFile, line, row, number);
    }
    if (FindSpell(state_.spellTable, "fight") == nullptr) {
      Report(kSpellFile, 0, "no spell has the id \"fight\", the basic attack");
    }
  }

  void CheckEffects() {
    const CsvTable table = ReadCsv(kEffectFile);
    for (std::size_t r = 1; r < table.rows.size(); ++r) {
      const CsvRow& row = table.rows[r];
      const int line = table.lineNumbers[r];
      if (!HasCells(kEffectFile, line, row, kEffectColumns,
                    "an effect row needs name, image file and frameCount")) {
        continue;
      }
      if (!CheckNumber(kEffectFile, line, row, kFrameCountColumn)) continue;
      const int frameCount = CellToInt(row[2]);
      if (frameCount < 1 || frameCount > kMaxSpriteFrames) {
        Report(kEffectFile, line,
               "frameCount " + std::to_string(frameCount) + " is outside 1 to " +
                   std::to_string(kMaxSpriteFrames));
      }
    }
  }

  void CheckStages() {
    for (int i = 0; i < kStageCount; ++i) {
      const std::string path = StageFilePath(i);
      const CsvTable table = ReadCsv(path.c_str());
      if (table.rows.empty()) {
        Report(path, 0, "missing or empty; a stage needs a name row and at least one wave row");
        continue;
      }
      HasCells(path, table.lineNumbers[0], table.rows[0], 1, "the first row holds the stage name");
      if (table.rows.size() < 2) Report(path, 0, "no wave row after the name row");
      for (std::size_t r = 1; r < table.rows.size(); ++r) {
        const int line = table.lineNumbers[r];
        if (table.rows[r].empty()) Report(path, line, "a wave row without enemies");
        CheckEnemyKeys(path, line, table.rows[r]);
      }
    }
    if (state_.stageTable.size() < static_cast<std::size_t>(kStageCount)) {
      Report("file/stage/", 0,
             Count(state_.stageTable.size(), "stage was", "stages were") + " loaded; the game needs " +
                 std::to_string(kStageCount) + " (stage0.csv to stage4.csv)");
    }
  }

  void CheckEndlessTiers() {
    const CsvTable table = ReadCsv(kEndlessTierFile);
    if (table.rows.size() < kMinEndlessTiers) {
      Report(kEndlessTierFile, 0,
             Count(table.rows.size(), "tier row", "tier rows") + "; the corridor needs at least " +
                 std::to_string(kMinEndlessTiers));
    }
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
      const int line = table.lineNumbers[r];
      if (table.rows[r].empty())
        Report(kEndlessTierFile, line, "tier " + std::to_string(r) + " has no enemies");
      CheckEnemyKeys(kEndlessTierFile, line, table.rows[r]);
    }
  }

 private:
  // "file:line: what" or, for a whole file, "file: what".
  void Report(std::string_view file, int line, const std::string& what) {
    std::string message(file);
    if (line > 0) {
      message += ':';
      message += std::to_string(line);
    }
    message += ": ";
    message += what;
    messages_.push_back(std::move(message));
  }

  bool HasCells(std::string_view file, int line, const CsvRow& row, std::size_t needed, const char* why) {
    if (row.size() >= needed) return true;
    Report(file, line,
           Count(row.size(), "cell", "cells") + " where " + std::to_string(needed) + " are needed (" + why +
               "; empty cells do not count)");
    return false;
  }

  bool CheckNumber(std::string_view file, int line, const CsvRow& row, const NumberColumn& number) {
    const std::string& cell = row[number.column];
    const bool ok = number.kind == NumberKind::Integer ? CellHasInt(cell) : CellHasReal(cell);
    if (!ok) Report(file, line, std::string(number.field) + " \"" + cell + "\" is not a number");
    return ok;
  }

  void CheckSpellIds(std::string_view file, int line, const CsvRow& row, std::size_t firstColumn) {
    for (std::size_t column = firstColumn; column < row.size(); ++column) {
      if (FindSpell(state_.spellTable, row[column]) == nullptr) {
        Report(file, line, "spell \"" + row[column] + "\" names no spell in " + kSpellFile);
      }
    }
  }

  void CheckEnemyKeys(std::string_view file, int line, const CsvRow& row) {
    for (const std::string& key : row) {
      if (FindEnemyData(state_.enemies, key) == nullptr) {
        Report(file, line, "enemy \"" + key + "\" names no enemy in " + kEnemyFile);
      }
    }
  }

  const GameState& state_;
  std::vector<std::string> messages_;
};

}  // namespace

std::vector<std::string> ValidateGameData(const GameState& state) {
  DataChecker checker(state);
  checker.CheckCharacters();
  checker.CheckEnemies();
  checker.CheckSpells();
  checker.CheckEffects();
  checker.CheckStages();
  checker.CheckEndlessTiers();
  return checker.TakeMessages();
}
