// Small hand-made records of companions, enemies, spells and stages, so a
// test states only the numbers it is about.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/charactor_data.h"
#include "data/spell_data.h"
#include "data/stage_data.h"

namespace test_support {

// Stats of a hand-made companion or enemy.
struct RecordStats {
  int hp = 100;
  int sp = 50;
  int attack = 10;
  int defence = 0;
  int magic = 10;
  int spirit = 0;
  int speed = 5;
  int luck = 0;
  std::string weakness = "none";
  std::vector<std::string> spells = {"fight"};
};

// A record named `name` (its idName the same) with these stats.
std::unique_ptr<CharactorData> MakeRecord(const std::string& name, const RecordStats& stats);

// A record whose every stat is derived from `index` (hp 100 + index, sp
// 200 + index, ... luck 800 + index), so each of a row of records shows its
// own numbers.
RecordStats NumberedStats(int index, std::vector<std::string> spells = {});

struct SpellFields {
  std::string name;
  std::string id;
  int cost = 0;
  std::string element = "none";
  float physicalRate = 1.0f;
  float magicRate = 0.0f;
  bool allTargets = false;
  std::string effectName;
  std::string soundName;
  // Empty: "<name> description".
  std::string description;
};
std::unique_ptr<CSpell> MakeSpell(const SpellFields& fields);

// A stage named "stage" of these waves, each enemy placed at 0, 0.
std::unique_ptr<CStage> MakeStage(const std::vector<std::vector<const CharactorData*>>& waves);

}  // namespace test_support
