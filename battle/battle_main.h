// The battle scene. One object lives for the whole run: start-up loads
// everything the battle needs into it once (and with it the spell and stage
// tables, the sound and the battle fonts that other screens share), and every
// sortie reuses it.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "app/game_scene.h"
#include "battle/battle_chara.h"
#include "data/spell_data.h"
#include "data/stage_data.h"
#include "message/message_window.h"

struct GameState;
struct CNumberEffect;

class CBattleMain : public CGameScene {
 public:
  explicit CBattleMain(GameState& state);
  ~CBattleMain() override;

  // Once, at start-up, after the character and enemy tables were read.
  void LoadBattleResources();
  // A sortie into stage 0 to 4, or 100 for the endless corridor, with the
  // four party members in party order.
  void PrepareSortie(int stageIndex, const CharactorData* member1, const CharactorData* member2,
                     const CharactorData* member3, const CharactorData* member4);
  void Start() override;

  static constexpr int kEndlessStage = 100;

  std::vector<std::unique_ptr<CBattleChara>> combatants;
  std::vector<CBattleChara*> actionQueue;
  CBattleChara* shownTarget = nullptr;
  int phase = 0;
  std::array<CMessageWindow, 4> memberPanels;
  CMessageWindow commandWindow;
  CMessageWindow spellWindow;
  CMessageWindow bannerWindow;
  int backgroundImage = -1;
  std::array<int, 10> buffIcons{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int cursor = 0;
  int inSpellList = 0;
  int cursorCount = 1;
  int commandIndex = 0;
  int targetCursor = 0;
  int enemyRowX = 0;
  int actionTimer = 0;
  int phaseTimer = 0;
  int stageIndex = 0;
  std::vector<std::unique_ptr<CNumberEffect>> numberEffects;
  SpriteList sprites;
  int wins = 0;
  std::vector<const BattleGroup*> waves;
  EndlessTiers endlessTiers;

 private:
  GameState& state_;
};
