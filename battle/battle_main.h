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
  // One frame of the battle: the phase step, the end-of-frame checks, the
  // drawing.
  void Update() override;

  static constexpr int kEndlessStage = 100;

  // The phases of the battle's state machine.
  static constexpr int kPhaseCommand = 0;
  static constexpr int kPhaseTarget = 1;
  static constexpr int kPhaseActionPause = 2;
  static constexpr int kPhaseActionStart = 3;
  static constexpr int kPhaseAction = 4;
  static constexpr int kPhaseVictory = 10;
  static constexpr int kPhaseDefeat = 11;
  static constexpr int kPhaseAfterVictory = 12;
  static constexpr int kPhaseWaveSetUp = 20;
  static constexpr int kPhaseWaveBanner = 21;
  static constexpr int kPhaseStageCleared = 30;
  static constexpr int kPhaseGoingHome = 31;

  // --- Action resolution --------------------------------------------------
  // Resolves the action of the front of actionQueue.
  void ResolveAction();
  // While the actor's chosen target has fallen, takes the living combatant in
  // the lowest slot of the side its action aims at.
  void Retarget(CBattleChara& actor);
  // Every enemy of the wave draws a spell of its list and a party slot.
  void ChooseEnemyActions();
  // One frame of motion for every living floating number.
  void MoveNumberEffects();
  // A floating number rising from a combatant's centre.
  void AddNumberEffect(const CBattleChara& at, int value, int kind);

  // --- Presentation ---------------------------------------------------------
  void DrawBattle();
  // The first effect animation with this name; null when none has it.
  const CSprite* FindSprite(const std::string& name) const;

  // The party's slots are 0 up to PartySlots() - 1 (four unless a sortie was
  // prepared with a missing record); the enemies follow.
  int PartySlots() const;
  // The combatant in a slot, or null outside the list.
  CBattleChara* CombatantAt(int slot) const;
  // Gold paid for clearing the current stage.
  int StageReward() const;

  // Counts 0 to 60 and back to 0, one step per drawn frame; drives the pulse
  // of the member whose command is being entered. Shared by the program.
  static inline int commandPulse = 0;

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
  // --- Turn flow ------------------------------------------------------------
  void RunPhaseStep();
  void CommandListStep(CBattleChara& member);
  void SpellListStep(CBattleChara& member);
  void TargetSelectionStep(CBattleChara& member);
  void ActionPauseStep();
  void ActionStep();
  void WaveSetUpStep();
  void WaveBannerStep();
  void EndOfFrameChecks();
  void StartTurn();
  // Moves commandIndex past fallen party members, then asks the member there
  // for a command.
  void ShowPrompt();
  // The member whose command is being entered, or null when there is none.
  CBattleChara* CommandingMember() const;
  // Back to the command list after a member's command is complete.
  void ResetCommandCursor();

  // --- Battle end -------------------------------------------------------------
  void VictoryStep();
  void AfterVictoryStep();
  void StageClearedStep();
  void DefeatStep();
  void GoingHomeStep();
  // The corridor restores the party before the wave after every fifth win.
  void RestoreEveryFifthWin();

  // --- Drawing helpers --------------------------------------------------------
  void DrawMemberPanel(int slot);
  void DrawEnemies();
  void DrawBuffMarks(const CBattleChara& chara, int iconX, int iconY, int arrowY);
  void DrawGauge(int x, int y, int value, int maximum, const char* label);
  void DrawCommandLists();
  void DrawWaveCounter();
  void DrawTargetArrow();
  void DrawEffectAnimation();
  void DrawNumberEffects();
  // Tints the actor during the first frames of its action.
  bool ActorFlickers(const CBattleChara& chara) const;

  GameState& state_;
};
