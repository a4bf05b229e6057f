/*
 * Turns the rows of the two master tables into heap-allocated records and finds enemies by id.
 * Each loader reads its CSV file, passes over the header row, has a record built from the cells,
 * then adds picture handles and appends the result. The cell helpers test the row's length first,
 * so a short row falls back to defaults instead of being read past its end.
 */
#include "data/charactor_data.h"

#include "app/game_state.h"
#include "data/csv_reader.h"
#include "platform/kit.h"

namespace {

constexpr const char* kCharacterFile = "file/charaData.csv";
constexpr const char* kEnemyFile = "file/enemyData.csv";

std::string TextCell(const std::vector<std::string>& row, std::size_t column) {
  return column < row.size() ? row[column] : std::string();
}

// CellToInt also gives 0 for text without leading digits, so a missing cell and a non-numeric one
// look the same here.
int NumberCell(const std::vector<std::string>& row, std::size_t column) {
  return column < row.size() ? CellToInt(row[column]) : 0;
}

// Name, id and the eight stats, the same columns in both files.
CharactorData MakeCommonRecord(const std::vector<std::string>& row) {
  CharactorData record;
  record.name = TextCell(row, 0);
  record.idName = TextCell(row, 1);
  record.hp = NumberCell(row, 2);
  record.sp = NumberCell(row, 3);
  record.attack = NumberCell(row, 4);
  record.defence = NumberCell(row, 5);
  record.magic = NumberCell(row, 6);
  record.spirit = NumberCell(row, 7);
  record.speed = NumberCell(row, 8);
  record.luck = NumberCell(row, 9);
  return record;
}

void AppendSpells(const std::vector<std::string>& row, std::size_t firstColumn, CharactorData& record) {
  // A character row of 16 cells gives two spells, from columns 14 and 15; a row that ends before
  // firstColumn gives none.
  for (std::size_t column = firstColumn; column < row.size(); ++column) record.spells.push_back(row[column]);
}

// The picture is the folder followed directly by the file name of column 10;
// a row without that cell gets no picture.
int LoadPicture(const char* folder, const std::vector<std::string>& row) {
  if (row.size() <= 10) return -1;
  const std::string path = std::string(folder) + row[10];
  return kit::LoadImage(path.c_str(), 0);
}

}  // namespace

CharactorData MakeCharacterRecord(const std::vector<std::string>& row) {
  CharactorData record = MakeCommonRecord(row);
  record.caption = TextCell(row, 11);
  record.weakness = TextCell(row, 12);
  record.rarity = NumberCell(row, 13);
  AppendSpells(row, kCharacterColumns, record);
  return record;
}

CharactorData MakeEnemyRecord(const std::vector<std::string>& row) {
  CharactorData record = MakeCommonRecord(row);
  record.caption = "none";
  record.weakness = TextCell(row, 11);
  record.rarity = 1;
  AppendSpells(row, kEnemyColumns, record);
  return record;
}

void LoadCharacters(CharactorTable& characters) {
  const CsvTable table = ReadCsv(kCharacterFile);
  // Counting from 1 also covers a missing file: with no rows the loop never runs.
  for (std::size_t i = 1; i < table.rows.size(); ++i) {
    const auto& row = table.rows[i];
    auto record = std::make_unique<CharactorData>(MakeCharacterRecord(row));
    record->portrait = LoadPicture("file/graphic/face/", row);
    // Both pictures share the file name in column 10 and differ only in folder.
    record->bodyImage = LoadPicture("file/graphic/chara/", row);
    characters.push_back(std::move(record));
  }
}

void LoadEnemies(CharactorTable& enemies) {
  const CsvTable table = ReadCsv(kEnemyFile);
  for (std::size_t i = 1; i < table.rows.size(); ++i) {
    const auto& row = table.rows[i];
    auto record = std::make_unique<CharactorData>(MakeEnemyRecord(row));
    // bodyImage keeps its default of -1.
    record->portrait = LoadPicture("file/graphic/enemy/", row);
    enemies.push_back(std::move(record));
  }
}

const CharactorData* FindEnemyData(const CharactorTable& enemies, std::string_view key) {
  for (const auto& enemy : enemies) {
    // The table keeps ownership. Records are held by unique_ptr, so the returned pointer survives
    // growth of the vector but not removal of the record.
    if (enemy->idName == key) return enemy.get();
  }
  return nullptr;
}

const CharactorData* FindEnemyData(const GameState& state, std::string_view key) {
  return FindEnemyData(state.enemies, key);
}
