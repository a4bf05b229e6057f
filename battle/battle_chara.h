// One combatant of a battle, made from a companion's or an enemy's master
// record.
#pragma once

#include <string>
#include <vector>

struct CharactorData;
struct CSpell;

struct CBattleChara {
  // A combatant counts as alive while it has 1 HP or more.
  bool IsAlive() const { return hp >= 1; }
  // Takes damage (a heal is a negative amount; a "heal" spell always heals),
  // keeps hp within 0 to maxHp, applies the guard break of "gbreak", and
  // brings every buff level back into -3 to 3.
  void ApplyAmount(const CSpell& spell, int amount);
  // "warcry" raises the attack level, "barrier" the defence level, each to at
  // most 4 (the next ApplyAmount brings them back to 3).
  void ApplyBuffSpell(const CSpell& spell);

  bool isEnemy = false;
  std::string name;
  int maxHp = 0;
  int hp = 0;
  int sp = 0;
  int maxSp = 0;
  int attack = 0, attackBuff = 0;
  int defence = 0, defenceBuff = 0;
  int magic = 0, magicBuff = 0;
  int spirit = 0, spiritBuff = 0;
  int speed = 0, speedBuff = 0;
  int luck = 0, luckBuff = 0;
  std::vector<std::string> spells;
  const CSpell* action = nullptr;
  CBattleChara* target = nullptr;
  std::string weakness;
  int image = -1;
  int x = 0, y = 0;
};

// A combatant with the record's values, full HP and SP, no buffs, no action.
CBattleChara MakeBattleChara(const CharactorData& record, int x, int y, bool isEnemy);
