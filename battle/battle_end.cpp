// How a wave, a stage and a sortie end: the victory and defeat banners, the
// step to the next wave, the cleared stage's gold, the return home, the
// corridor's best streak, and the corridor's restoring after every fifth win.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "app/game_state.h"
#include "audio/se_controller.h"
#include "audio/sound_tables.h"
#include "battle/action_resolution.h"
#include "battle/battle_main.h"

namespace {

constexpr int kVictoryFrames = 60;
constexpr int kDefeatFrames = 120;
// The stage-cleared banner and the reward line stand 75 frames each.
constexpr int kStageClearedFrames = 150;
constexpr int kRewardLineFrames = 75;
// The defeat banner gives way to the going-home line after 60 frames.
constexpr int kGoingHomeLineTimer = 60;
constexpr int kRewardPerStage = 400;
constexpr int kRewardBase = 200;
constexpr int kWinsPerRestore = 5;
constexpr float kRestoreAlive = 0.6f;
constexpr float kRestoreFallen = 0.25f;

int SaturatedSum(int a, int b) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  return static_cast<int>(
      std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// value + rate x maximum in single precision, truncated, at most the maximum.
int Restored(int value, int maximum, float rate) {
  const float raised = rate * static_cast<float>(maximum) + static_cast<float>(value);
  return std::min(TruncateToInt(raised), maximum);
}

}  // namespace

int CBattleMain::StageReward() const {
  const std::int64_t reward = static_cast<std::int64_t>(stageIndex) * kRewardPerStage + kRewardBase;
  return static_cast<int>(
      std::clamp<std::int64_t>(reward, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void CBattleMain::VictoryStep() {
  bannerWindow.ShowLines("勝利!!");
  phaseTimer = kVictoryFrames;
  phase = kPhaseAfterVictory;
  CSe_Controller::Play("win");
}

void CBattleMain::AfterVictoryStep() {
  phaseTimer -= 1;
  if (phaseTimer > 0) return;
  wins += 1;
  // The corridor has no list of waves, so every victory leads to another wave.
  if (static_cast<std::int64_t>(wins) == static_cast<std::int64_t>(waves.size())) {
    phase = kPhaseStageCleared;
    phaseTimer = kStageClearedFrames;
  } else {
    phase = kPhaseWaveSetUp;
  }
}

void CBattleMain::StageClearedStep() {
  bannerWindow.ShowLines("ダンジョン踏破達成!!");
  phaseTimer -= 1;
  if (phaseTimer < kRewardLineFrames) {
    const std::string line = "獲得ゴールド:" + std::to_string(StageReward());
    bannerWindow.ShowLines(line.c_str());
  }
  // Exactly 0, so the reward is paid once even if the scene ran on.
  if (phaseTimer == 0) {
    state_.sceneId = kSceneHome;
    state_.money = SaturatedSum(state_.money, StageReward());
    SwitchBgm(state_, kBgmMenu);
  }
}

void CBattleMain::DefeatStep() {
  bannerWindow.ShowLines("敗北…");
  phaseTimer = kDefeatFrames;
  phase = kPhaseGoingHome;
}

void CBattleMain::GoingHomeStep() {
  phaseTimer -= 1;
  if (phaseTimer == kGoingHomeLineTimer) bannerWindow.ShowLines("帰還します…。");
  if (phaseTimer > 0) return;
  state_.sceneId = kSceneHome;
  // The corridor has no last wave: its score is the waves won before the fall.
  if (stageIndex == kEndlessStage) state_.bestStreak = std::max(state_.bestStreak, wins);
  SwitchBgm(state_, kBgmMenu);
}

void CBattleMain::RestoreEveryFifthWin() {
  if (stageIndex != kEndlessStage || wins == 0 || wins % kWinsPerRestore != 0) return;
  for (int slot = 0; slot < PartySlots(); ++slot) {
    CBattleChara& member = *combatants[static_cast<std::size_t>(slot)];
    // A fallen member rises with a quarter; a standing one gains 60 %.
    const float rate = member.IsAlive() ? kRestoreAlive : kRestoreFallen;
    member.hp = Restored(member.hp, member.maxHp, rate);
    member.sp = Restored(member.sp, member.maxSp, rate);
  }
  CSe_Controller::Play("heal");
}
