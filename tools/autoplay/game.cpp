/*
 * Drives the battle and recruitment scenes by putting keys down on a headless keyboard and running
 * the frame loop once per key. The constructor starts the kit and builds one game state with both
 * scenes. A sortie or draw then selects its scene through the state's scene id, feeds it keys
 * until it hands back or a limit is reached, and sets the id to home. Gold and roster live in that
 * shared state, so they carry over between calls.
 */
#include "tools/autoplay/game.h"

#include <tuple>

#include "app/frame_loop.h"
#include "audio/se_controller.h"
#include "battle/battle_main.h"
#include "data/data_validation.h"
#include "data/game_data.h"
#include "message/message_window.h"
#include "platform/kit.h"
#include "platform/kit_testing.h"
#include "platform/text/cp932.h"
#include "scenes/member.h"
#include "scenes/recruitment.h"

namespace {

// A command entry that has not moved for this many frames falls back to the
// basic attack, and after four times as many the sortie is given up.
constexpr int kStuckFrames = 30;
// Frames the recruitment may take for one draw (the flash is 90).
constexpr int kRecruitFrameLimit = 400;

}  // namespace

AutoplayGame::AutoplayGame(bool drawFrames) {
  CSe_Controller::Clear();
  ResetSharedMessageState();
  kit::testing::UseHeadless(true);
  kit::testing::SkipDrawing(!drawFrames);
  // A picture the data names but the folder lacks does not matter here.
  kit::SetLogOutput(0);
  if (kit::InitKit() == -1) {
    // Returning here leaves the scene pointers null and started_ false, so RunSortie reports a
    // stall and RecruitOnce returns false; Battle() must not be called then.
    problems_.push_back("the kit did not start");
    return;
  }
  started_ = true;
  LoadCharacterTables(state_);
  battle_ = std::make_unique<CBattleMain>(state_);
  battle_->LoadBattleResources();
  problems_ = ValidateGameData(state_);
  recruitment_ = std::make_unique<CALPHA>(state_);
  // The scene table holds plain pointers; the unique_ptr members keep ownership.
  scenes_.battle = battle_.get();
  scenes_.recruitment = recruitment_.get();
  // A new game: the first four characters, all in the party.
  if (state_.characters.size() >= static_cast<std::size_t>(kPartySize)) SetUpFirstRoster(state_);
}

AutoplayGame::~AutoplayGame() {
  keys_.ReleaseAll();
  // The scenes release their fonts and windows while the kit still runs.
  recruitment_.reset();
  battle_.reset();
  if (started_) kit::EndKit();
  kit::testing::ResetKit();
  CSe_Controller::Clear();
  ResetSharedMessageState();
}

int AutoplayGame::StageCount() const { return static_cast<int>(state_.stageTable.size()); }

std::string AutoplayGame::StageName(int stageIndex) const {
  if (stageIndex < 0 || stageIndex >= StageCount()) return {};
  return kit::detail::Cp932ToUtf8(state_.stageTable[static_cast<std::size_t>(stageIndex)]->name);
}

int AutoplayGame::Frame(int key) {
  const int pressed = keys_.Press(key);
  RunFrame(state_, scenes_);
  return pressed;
}

SortieResult AutoplayGame::RunSortie(int stageIndex, const std::array<int, kPartySize>& party,
                                     AutoplayPolicy policy, std::uint32_t seed, std::uint64_t frameLimit) {
  SortieResult result;
  if (!started_) {
    result.stalled = true;
    return result;
  }
  // Seeding before PrepareSortie and Start makes any random draw during setup repeatable too.
  kit::testing::SetRandomSeed(seed);
  state_.sceneId = kSceneBattle;
  battle_->PrepareSortie(stageIndex, FindCharacter(state_, party[0]), FindCharacter(state_, party[1]),
                         FindCharacter(state_, party[2]), FindCharacter(state_, party[3]));
  battle_->Start();
  result.waveCount = static_cast<int>(battle_->waves.size());

  const CBattleMain& battle = *battle_;
  BattleCommand command;
  // Member the current command was chosen for. It goes back to -1 outside command entry, so a
  // member who is asked first again next turn gets a fresh decision.
  int decidedFor = -1;
  // What the command entry showed last, and for how many frames.
  auto menuState = std::make_tuple(-1, -1, -1, -1, -1);
  int unchangedFrames = 0;
  while (state_.sceneId == kSceneBattle) {
    if (result.frames >= frameLimit) {
      result.stalled = true;
      break;
    }
    int key = 0;
    const bool entering =
        (battle.phase == CBattleMain::kPhaseCommand || battle.phase == CBattleMain::kPhaseTarget) &&
        battle.commandIndex < battle.PartySlots();
    if (entering) {
      const auto now = std::make_tuple(battle.phase, battle.commandIndex, battle.inSpellList, battle.cursor,
                                       battle.targetCursor);
      // A let-up frame can leave the cursors unchanged, so a short run of equal states is normal.
      unchangedFrames = now == menuState ? unchangedFrames + 1 : 0;
      menuState = now;
      if (decidedFor != battle.commandIndex) {
        command = ChooseCommand(policy, battle, state_, battle.commandIndex);
        decidedFor = battle.commandIndex;
        ++result.commands;
      }
      // The equality test swaps in the basic attack once, at the 30th unchanged frame. decidedFor
      // stays as it is, so the smart choice does not overwrite the swap. The sortie stalls at the
      // 121st.
      if (unchangedFrames == kStuckFrames) command = ChooseCommand(AutoplayPolicy::kBasic, battle, state_, 0);
      if (unchangedFrames > 4 * kStuckFrames) {
        result.stalled = true;
        break;
      }
      key = NextCommandKey(battle, command);
      ++result.entryFrames;
    } else {
      decidedFor = -1;
      unchangedFrames = 0;
    }
    if (Frame(key) != 0 && entering) ++result.keyPresses;
    ++result.frames;
  }
  keys_.ReleaseAll();
  result.wins = battle.wins;
  // Requiring a wave keeps a stage with none from counting as cleared through 0 == 0.
  result.cleared = !result.stalled && stageIndex != CBattleMain::kEndlessStage && result.waveCount > 0 &&
                   battle.wins == result.waveCount;
  state_.sceneId = kSceneHome;
  return result;
}

bool AutoplayGame::RecruitOnce() {
  if (!started_ || state_.money < kRecruitPrice) return false;
  CALPHA& scene = *recruitment_;
  state_.sceneId = kSceneRecruitment;
  bool paid = false;
  bool done = false;
  for (int frame = 0; frame < kRecruitFrameLimit && !done; ++frame) {
    int key = 0;
    // Z is pressed only on choice 0, and not after payment, so one call cannot buy a second draw.
    if (scene.state == CALPHA::kAsking && !paid) {
      key = scene.choice == 0 ? kKeyZ : kKeyUp;
    } else if (scene.state == CALPHA::kResult) {
      key = kKeyZ;
      done = true;
    }
    const int moneyBefore = state_.money;
    Frame(key);
    // A drop in gold is the sign that the draw went through.
    if (state_.money < moneyBefore) paid = true;
  }
  // Back home with X from the question.
  for (int frame = 0; frame < 4 && state_.sceneId == kSceneRecruitment; ++frame) {
    // KeyPresser lets X up every other frame, so four frames allow two presses.
    Frame(scene.state == CALPHA::kAsking ? kKeyX : 0);
  }
  keys_.ReleaseAll();
  state_.sceneId = kSceneHome;
  return paid;
}
