// Stages (dungeons), each a name and a fixed list of enemy waves, and the
// endless corridor, whose waves are drawn from tiers of enemies.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "battle/battle_chara.h"
#include "data/charactor_data.h"

// One wave of a stage: enemy templates in file order. Every wave fights
// copies, so the templates keep full HP from sortie to sortie.
struct BattleGroup {
  std::vector<std::unique_ptr<CBattleChara>> members;
};

class CStage {
 public:
  std::string name;
  std::vector<std::unique_ptr<BattleGroup>> groups;
};

// The endless corridor's tiers, one list of enemy templates per row of
// mugen.csv. The battle scene owns them.
using EndlessTiers = std::vector<std::vector<std::unique_ptr<CBattleChara>>>;

constexpr int kStageCount = 5;
// The corridor climbs one tier every five wins and stays on tier 7 from the
// 36th wave on.
constexpr int kWinsPerTier = 5;
constexpr int kTopEndlessTier = 7;

// The file of stage `index`: "file/stage/stage0.csv" to "file/stage/stage4.csv".
std::string StageFilePath(int index);
inline constexpr const char* kEndlessTierFile = "file/stage/mugen.csv";

// Appends the five stages in file order. Row 0 of a stage file is its name,
// every further row a wave of enemy ids. An id that names no enemy makes no
// template (the data check reports it).
void LoadStages(std::vector<std::unique_ptr<CStage>>& stageTable, const CharactorTable& enemies);
// Appends one tier per row of mugen.csv (no header row).
void LoadEndlessTiers(EndlessTiers& tiers, const CharactorTable& enemies);

// The enemies of the corridor's wave after `wins` wins: 1 to 4 (weighted 20,
// 40, 30, 10) copies of templates of tier wins / 5, at most 7 (or the last
// tier when mugen.csv has fewer rows). Empty when that tier has no enemies.
std::vector<std::unique_ptr<CBattleChara>> ComposeCorridorWave(const EndlessTiers& tiers, int wins);
