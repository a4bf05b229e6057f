// The master record of a companion or an enemy, and the two tables built from
// charaData.csv and enemyData.csv at start-up.
#pragma once

#include <string>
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
  int rarity = 1;  // star count; 1 for enemies
  std::vector<std::string> spells;  // spell ids, in file order
  int portrait = -1;
  int bodyImage = -1;  // companions only
  std::string weakness;  // element keyword, "none" for none
};
