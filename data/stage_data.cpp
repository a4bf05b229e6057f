/*
 * Builds enemies from the stage and corridor files by looking their keys up in the enemy table,
 * which must be filled first. A stage keeps one fixed group per row, while a corridor tier is a
 * pool from which waves are drawn at random.
 */
#include "data/stage_data.h"

#include <algorithm>

#include "data/csv_reader.h"
#include "platform/kit.h"

namespace {

// Templates stand at no position; each wave places its own copies.
std::vector<std::unique_ptr<CBattleChara>> MakeTemplates(const CsvRow& row, const CharactorTable& enemies) {
  std::vector<std::unique_ptr<CBattleChara>> templates;
  for (const std::string& key : row) {
    const CharactorData* enemy = FindEnemyData(enemies, key);
    // An unknown key is dropped: a row of three keys with one unknown gives two templates.
    if (enemy == nullptr) continue;
    templates.push_back(std::make_unique<CBattleChara>(MakeBattleChara(*enemy, 0, 0, true)));
  }
  return templates;
}

}  // namespace

std::string StageFilePath(int index) { return "file/stage/stage" + std::to_string(index) + ".csv"; }

void LoadStages(std::vector<std::unique_ptr<CStage>>& stageTable, const CharactorTable& enemies) {
  for (int i = 0; i < kStageCount; ++i) {
    const CsvTable table = ReadCsv(StageFilePath(i).c_str());
    auto stage = std::make_unique<CStage>();
    if (!table.rows.empty() && !table.rows[0].empty()) stage->name = table.rows[0][0];
    // Row 0 holds the name. A row whose keys all fail still adds an empty group, so row r stays
    // group r - 1.
    for (std::size_t r = 1; r < table.rows.size(); ++r) {
      auto group = std::make_unique<BattleGroup>();
      group->members = MakeTemplates(table.rows[r], enemies);
      stage->groups.push_back(std::move(group));
    }
    stageTable.push_back(std::move(stage));
  }
}

void LoadEndlessTiers(EndlessTiers& tiers, const CharactorTable& enemies) {
  const CsvTable table = ReadCsv(kEndlessTierFile);
  for (const CsvRow& row : table.rows) tiers.push_back(MakeTemplates(row, enemies));
}

std::vector<std::unique_ptr<CBattleChara>> ComposeCorridorWave(const EndlessTiers& tiers, int wins) {
  std::vector<std::unique_ptr<CBattleChara>> wave;
  if (tiers.empty()) return wave;
  int tier = std::clamp(wins / kWinsPerTier, 0, kTopEndlessTier);
  // The file may hold fewer tiers: with 2 loaded, the index stops at 1.
  tier = std::min(tier, static_cast<int>(tiers.size()) - 1);
  const auto& templates = tiers[tier];
  if (templates.empty()) return wave;

  const int roll = kit::GetRandom(99);
  // Of the 100 rolls, 20 give one enemy, 40 two, 30 three and 10 four.
  const int size = roll < 20 ? 1 : roll < 60 ? 2 : roll < 90 ? 3 : 4;
  const int last = static_cast<int>(templates.size()) - 1;
  for (int i = 0; i < size; ++i) {
    // Clamped although GetRandom keeps to 0..last: a pick never leaves the tier.
    const int pick = std::clamp(kit::GetRandom(last), 0, last);
    // A template can be picked twice; each pick is a separate copy, so the tier stays unchanged.
    wave.push_back(std::make_unique<CBattleChara>(*templates[pick]));
  }
  return wave;
}
