/*
 * Builds companions, enemies, spells and stages in memory from plain structs, without reading data
 * files. Each record is a new object owned by the caller, and a stage is made from records built
 * earlier.
 */
#include "tests/support/shared_records.h"

#include <utility>

#include "battle/battle_chara.h"

namespace test_support {

std::unique_ptr<CharactorData> MakeRecord(const std::string& name, const RecordStats& stats) {
  auto record = std::make_unique<CharactorData>();
  record->name = name;
  record->idName = name;
  record->hp = stats.hp;
  record->sp = stats.sp;
  record->attack = stats.attack;
  record->defence = stats.defence;
  record->magic = stats.magic;
  record->spirit = stats.spirit;
  record->speed = stats.speed;
  record->luck = stats.luck;
  record->spells = stats.spells;
  record->weakness = stats.weakness;
  return record;
}

// Each stat has a hundred of its own, so index 3 gives hp 103 and luck 803. The ranges stay apart
// while index is from 0 to 99; at 100, sp would be 300, the attack of index 0.
RecordStats NumberedStats(int index, std::vector<std::string> spells) {
  RecordStats stats;
  stats.hp = 100 + index;
  stats.sp = 200 + index;
  stats.attack = 300 + index;
  stats.defence = 400 + index;
  stats.magic = 500 + index;
  stats.spirit = 600 + index;
  stats.speed = 700 + index;
  stats.luck = 800 + index;
  stats.spells = std::move(spells);
  return stats;
}

std::unique_ptr<CSpell> MakeSpell(const SpellFields& fields) {
  auto spell = std::make_unique<CSpell>();
  spell->name = fields.name;
  spell->id = fields.id;
  spell->cost = fields.cost;
  spell->element = fields.element;
  spell->physicalRate = fields.physicalRate;
  spell->magicRate = fields.magicRate;
  spell->allTargets = fields.allTargets;
  spell->effectName = fields.effectName;
  spell->soundName = fields.soundName;
  spell->description = fields.description.empty() ? fields.name + " description" : fields.description;
  return spell;
}

std::unique_ptr<CStage> MakeStage(const std::vector<std::vector<const CharactorData*>>& waves) {
  auto stage = std::make_unique<CStage>();
  stage->name = "stage";
  // An empty wave still becomes a group, with no members.
  for (const auto& wave : waves) {
    auto group = std::make_unique<BattleGroup>();
    for (const CharactorData* enemy : wave) {
      // Each entry becomes its own battle character, so a record listed twice gives two enemies.
      // The pointer is dereferenced and must not be null.
      group->members.push_back(std::make_unique<CBattleChara>(MakeBattleChara(*enemy, 0, 0, true)));
    }
    stage->groups.push_back(std::move(group));
  }
  return stage;
}

}  // namespace test_support
