// The master record of a companion or an enemy, and the two tables built from
// charaData.csv and enemyData.csv at start-up.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct CharactorData {
  std::string name;
  std::string idName;
  std::string caption;  // "none" for enemies
  int hp = 0;
  int sp = 0;
  int attack = 0;
  int defence = 0;
  int magic = 0;
  int spirit = 0;
  int speed = 0;
  int luck = 0;
  int rarity = 1;                   // star count; 1 for enemies
  std::vector<std::string> spells;  // spell ids, in file order
  int portrait = -1;
  int bodyImage = -1;    // companions only
  std::string weakness;  // element keyword, "none" for none
};

// The character table or the enemy table; a record's position is its index.
using CharactorTable = std::vector<std::unique_ptr<CharactorData>>;

struct GameState;

// Columns of charaData.csv: name, id, the eight stats, picture, caption,
// weakness, rarity, then the spells. enemyData.csv has no caption and no
// rarity, so its weakness is column 11 and its spells start at 12.
constexpr int kCharacterColumns = 14;
constexpr int kEnemyColumns = 12;

// A record from one row of charaData.csv or enemyData.csv, without pictures.
// A short row gives what its cells hold (missing texts empty, missing numbers
// 0), so the character indices of the rows after it stay as they are.
CharactorData MakeCharacterRecord(const std::vector<std::string>& row);
CharactorData MakeEnemyRecord(const std::vector<std::string>& row);

// Appends a record per row of "file/charaData.csv" (row 0 is the header) with
// its portrait and full-length picture loaded.
void LoadCharacters(CharactorTable& characters);
// Appends a record per row of "file/enemyData.csv" with its portrait loaded.
void LoadEnemies(CharactorTable& enemies);

// The first enemy whose idName is `key`, byte for byte; null when none is.
const CharactorData* FindEnemyData(const CharactorTable& enemies, std::string_view key);
const CharactorData* FindEnemyData(const GameState& state, std::string_view key);
