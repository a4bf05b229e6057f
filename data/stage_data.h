// Stages (dungeons): a name and a fixed list of enemy waves.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "battle/battle_chara.h"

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
