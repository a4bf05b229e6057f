// The battle's state machine: command entry, target selection, the speed
// order of a turn, the timing of each action, the wave set-up and the checks
// that end a wave. One Update is one frame.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "app/game_state.h"
#include "audio/se_controller.h"
#include "audio/sound_tables.h"
#include "battle/battle_main.h"
#include "data/spell_data.h"

namespace {

// An action: 20 frames of pause, one of start, 60 of action with the sound
// on the 15th and the resolution on the last.
constexpr int kActionPauseFrames = 20;
constexpr int kActionFrames = 60;
constexpr int kActionSoundTimer = 45;
constexpr int kWaveBannerFrames = 90;
constexpr int kCommandEntries = 2;  // "たたかう" and "スペル"
constexpr int kSpellCommand = 1;
// The enemy row is centred on the middle of the screen, 150 pixels apart.
constexpr int kEnemyRowCentre = 320;
constexpr int kEnemySpacing = 150;
constexpr int kEnemyRowY = 220;

int SpeedKey(const CBattleChara& chara) {
  const std::int64_t key = static_cast<std::int64_t>(chara.speed) + chara.speedBuff;
  return static_cast<int>(
      std::clamp<std::int64_t>(key, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The spell of a member's list entry, or null outside the list or for an id
// that names nothing.
const CSpell* SpellOfEntry(const GameState& state, const CBattleChara& member, int entry) {
  if (entry < 0 || entry >= static_cast<int>(member.spells.size())) return nullptr;
  return FindSpell(state, member.spells[static_cast<std::size_t>(entry)]);
}

}  // namespace

int CBattleMain::PartySlots() const {
  int slots = 0;
  while (slots < kPartySize && slots < static_cast<int>(combatants.size()) &&
         !combatants[static_cast<std::size_t>(slots)]->isEnemy) {
    ++slots;
  }
  return slots;
}

CBattleChara* CBattleMain::CombatantAt(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(combatants.size())) return nullptr;
  return combatants[static_cast<std::size_t>(slot)].get();
}

CBattleChara* CBattleMain::CommandingMember() const {
  if (commandIndex < 0 || commandIndex >= PartySlots()) return nullptr;
  return CombatantAt(commandIndex);
}

void CBattleMain::ResetCommandCursor() {
  cursor = 0;
  inSpellList = 0;
  cursorCount = kCommandEntries;
}

void CBattleMain::ShowPrompt() {
  // Fallen members never get a command.
  while (commandIndex >= 0 && commandIndex < PartySlots() && !CombatantAt(commandIndex)->IsAlive()) {
    ++commandIndex;
  }
  const CBattleChara* member = CommandingMember();
  if (member == nullptr) return;  // everybody has a command: the turn starts this frame
  const std::string prompt = member->name + "はどうする?";
  bannerWindow.ShowLines(prompt.c_str());
}

void CBattleMain::Update() {
  RunPhaseStep();
  EndOfFrameChecks();
  MoveNumberEffects();
  DrawBattle();
}

void CBattleMain::RunPhaseStep() {
  switch (phase) {
    case kPhaseCommand:
      if (CBattleChara* member = CommandingMember()) {
        if (inSpellList == 0) {
          CommandListStep(*member);
        } else {
          SpellListStep(*member);
        }
      }
      break;
    case kPhaseTarget:
      if (CBattleChara* member = CommandingMember()) TargetSelectionStep(*member);
      break;
    case kPhaseActionPause:
      ActionPauseStep();
      break;
    case kPhaseActionStart:
      phase = kPhaseAction;
      actionTimer = kActionFrames;
      break;
    case kPhaseAction:
      ActionStep();
      break;
    case kPhaseVictory:
      VictoryStep();
      break;
    case kPhaseDefeat:
      DefeatStep();
      break;
    case kPhaseAfterVictory:
      AfterVictoryStep();
      break;
    case kPhaseWaveSetUp:
      WaveSetUpStep();
      break;
    case kPhaseWaveBanner:
      WaveBannerStep();
      break;
    case kPhaseStageCleared:
      StageClearedStep();
      break;
    case kPhaseGoingHome:
      GoingHomeStep();
      break;
    default:
      break;
  }
}

void CBattleMain::CommandListStep(CBattleChara& member) {
  const auto pressed = [this](int key) { return state_.keyHoldCount[static_cast<std::size_t>(key)] == 1; };
  if (pressed(kKeyUp)) {
    cursor -= 1;
    if (cursor < 0) cursor = cursorCount - 1;
    CSe_Controller::Play("key");
  }
  if (pressed(kKeyDown)) {
    cursor += 1;
    if (cursor >= cursorCount) cursor = 0;
    CSe_Controller::Play("key");
  }
  if (pressed(kKeyZ)) {
    if (cursor == kSpellCommand) {
      if (member.spells.empty()) {
        // A member without spells has no list to open.
        CSe_Controller::Play("x");
      } else {
        inSpellList = 1;
        cursor = 0;
        cursorCount = static_cast<int>(member.spells.size());
        CSe_Controller::Play("key");
      }
    } else {
      member.action = FindSpell(state_, "fight");
      targetCursor = PartySlots();
      phase = kPhaseTarget;
      CSe_Controller::Play("key");
    }
  }
  if (pressed(kKeyX) && commandIndex >= 1) {
    commandIndex -= 1;
    cursor = 0;
    ShowPrompt();
    CSe_Controller::Play("x");
  }
}

void CBattleMain::SpellListStep(CBattleChara& member) {
  const auto pressed = [this](int key) { return state_.keyHoldCount[static_cast<std::size_t>(key)] == 1; };
  const CSpell* shown = SpellOfEntry(state_, member, cursor);
  bannerWindow.ShowLines(shown != nullptr ? shown->description.c_str() : "");

  // Two columns: entry i stands in row i / 2, column i mod 2.
  if (pressed(kKeyUp)) {
    if (cursor - 2 >= 0) cursor -= 2;
    CSe_Controller::Play("key");
  }
  if (pressed(kKeyDown)) {
    if (cursor + 2 < cursorCount) cursor += 2;
    CSe_Controller::Play("key");
  }
  if (pressed(kKeyRight) || pressed(kKeyLeft)) {
    cursor = cursor % 2 == 0 ? cursor + 1 : cursor - 1;
    if (cursor >= cursorCount) cursor -= 1;
    CSe_Controller::Play("key");
  }
  if (pressed(kKeyZ)) {
    const CSpell* spell = SpellOfEntry(state_, member, cursor);
    if (spell != nullptr && spell->cost <= member.sp) {
      member.action = spell;
      targetCursor = spell->element == "heal" ? 0 : PartySlots();
      phase = kPhaseTarget;
      if (spell->allTargets) {
        member.target = nullptr;
        commandIndex += 1;
        phase = kPhaseCommand;
        ResetCommandCursor();
        ShowPrompt();
      }
      CSe_Controller::Play("key");
    }
  }
  if (pressed(kKeyX)) {
    ResetCommandCursor();
    ShowPrompt();
    CSe_Controller::Play("x");
  }
}

void CBattleMain::TargetSelectionStep(CBattleChara& member) {
  const auto pressed = [this](int key) { return state_.keyHoldCount[static_cast<std::size_t>(key)] == 1; };
  const CBattleChara* highlighted = CombatantAt(targetCursor);
  bannerWindow.ShowLines(highlighted != nullptr ? highlighted->name.c_str() : "");

  const int partySlots = PartySlots();
  const int count = static_cast<int>(combatants.size());
  // The cursor cycles within its side and passes over the fallen; the number
  // of steps is bounded so that a side with nobody standing cannot hold it.
  const auto stepWithinSide = [&](int direction) {
    for (int step = 0; step <= count; ++step) {
      targetCursor += direction;
      if (direction > 0) {
        if (targetCursor == partySlots) {
          targetCursor = 0;
        } else if (targetCursor >= count) {
          targetCursor = partySlots;
        }
      } else {
        if (targetCursor == partySlots - 1) {
          targetCursor = count - 1;
        } else if (targetCursor < 0) {
          targetCursor = partySlots - 1;
        }
      }
      const CBattleChara* there = CombatantAt(targetCursor);
      if (there != nullptr && there->IsAlive()) break;
    }
  };
  if (pressed(kKeyRight)) {
    stepWithinSide(+1);
    CSe_Controller::Play("key");
  }
  if (pressed(kKeyLeft)) {
    stepWithinSide(-1);
    CSe_Controller::Play("key");
  }
  if (pressed(kKeyDown) && targetCursor >= partySlots) {
    targetCursor = 0;
    CSe_Controller::Play("key");
  }
  if (pressed(kKeyUp) && targetCursor < partySlots) {
    targetCursor = partySlots;
    CSe_Controller::Play("key");
  }
  if (pressed(kKeyZ)) {
    // A cursor on no combatant (a wave without enemies) confirms nothing.
    if (CBattleChara* target = CombatantAt(targetCursor)) {
      member.target = target;
      commandIndex += 1;
      phase = kPhaseCommand;
      ResetCommandCursor();
      ShowPrompt();
      CSe_Controller::Play("key");
    }
  }
  if (pressed(kKeyX)) {
    phase = kPhaseCommand;
    if (inSpellList == 0) ShowPrompt();
    CSe_Controller::Play("x");
  }
}

void CBattleMain::StartTurn() {
  phase = kPhaseActionPause;
  bannerWindow.ShowLines("");
  ChooseEnemyActions();
  actionQueue.clear();
  for (const auto& chara : combatants) actionQueue.push_back(chara.get());
  // Bubble sort, fastest first; equal keys keep their slot order, so the
  // party acts before enemies of the same speed.
  const std::size_t count = actionQueue.size();
  for (std::size_t pass = 0; pass < count; ++pass) {
    for (std::size_t i = 0; i + 1 < count; ++i) {
      if (SpeedKey(*actionQueue[i]) < SpeedKey(*actionQueue[i + 1]))
        std::swap(actionQueue[i], actionQueue[i + 1]);
    }
  }
  actionTimer = 0;
}

void CBattleMain::ActionPauseStep() {
  if (actionTimer < kActionPauseFrames) {
    actionTimer += 1;
    return;
  }
  if (actionQueue.empty()) {
    // The turn is over: the next one starts with the first living member.
    actionTimer = 0;
    phase = kPhaseCommand;
    ResetCommandCursor();
    targetCursor = 0;
    commandIndex = 0;
    ShowPrompt();
    return;
  }
  // The fallen (and anyone left without an action) are skipped without a
  // word; the turn goes on with the next in line.
  while (!actionQueue.empty() &&
         (!actionQueue.front()->IsAlive() || actionQueue.front()->action == nullptr)) {
    actionQueue.erase(actionQueue.begin());
  }
  if (actionQueue.empty()) return;

  CBattleChara& actor = *actionQueue.front();
  const std::string message = actor.name + "の" + actor.action->name + "!";
  bannerWindow.ShowLines(message.c_str());
  phase = kPhaseActionStart;
  // Enemies pay even what they do not have.
  const std::int64_t sp = static_cast<std::int64_t>(actor.sp) - actor.action->cost;
  actor.sp = static_cast<int>(
      std::clamp<std::int64_t>(sp, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  actionTimer += 1;
}

void CBattleMain::ActionStep() {
  actionTimer -= 1;
  if (actionQueue.empty()) {
    phase = kPhaseActionPause;
    actionTimer = 0;
    return;
  }
  CBattleChara& actor = *actionQueue.front();
  if (actionTimer == kActionSoundTimer && actor.action != nullptr)
    CSe_Controller::Play(actor.action->soundName);
  if (actor.target != nullptr && !actor.target->IsAlive()) Retarget(actor);
  shownTarget = actor.target;
  if (actionTimer > 0) return;

  ResolveAction();
  phase = kPhaseActionPause;
  actionQueue.erase(actionQueue.begin());
  actionTimer = 0;
}

void CBattleMain::WaveSetUpStep() {
  // The previous wave's enemies go; nothing may keep pointing at them.
  const int partySlots = PartySlots();
  combatants.resize(static_cast<std::size_t>(partySlots));
  actionQueue.clear();
  shownTarget = nullptr;
  for (const auto& member : combatants) {
    member->action = nullptr;
    member->target = nullptr;
  }

  std::vector<std::unique_ptr<CBattleChara>> enemies;
  if (stageIndex == kEndlessStage) {
    enemies = ComposeCorridorWave(endlessTiers, wins);
  } else if (wins >= 0 && wins < static_cast<int>(waves.size()) &&
             waves[static_cast<std::size_t>(wins)] != nullptr) {
    for (const auto& member : waves[static_cast<std::size_t>(wins)]->members) {
      enemies.push_back(std::make_unique<CBattleChara>(*member));
    }
  }
  if (enemies.empty()) {
    // Nothing to fight (a stage without waves, an empty tier): the party
    // goes home as after a defeat, without a reward.
    bannerWindow.ShowLines("帰還します…。");
    phaseTimer = 60;
    phase = kPhaseGoingHome;
    return;
  }

  // Every enemy the wave names fights; the row stays centred, so a fifth
  // stands at the screen's edges (x 20 to 620). The data check refuses a
  // wave of more.
  const int enemyCount = static_cast<int>(enemies.size());
  enemyRowX = kEnemyRowCentre - kEnemySpacing / 2 * (enemyCount - 1);
  for (int k = 0; k < enemyCount; ++k) {
    CBattleChara& enemy = *enemies[static_cast<std::size_t>(k)];
    enemy.x = enemyRowX + kEnemySpacing * k;
    enemy.y = kEnemyRowY;
    enemy.action = nullptr;
    enemy.target = nullptr;
    combatants.push_back(std::move(enemies[static_cast<std::size_t>(k)]));
  }

  RestoreEveryFifthWin();
  for (int slot = 0; slot < partySlots; ++slot) {
    CBattleChara& member = *combatants[static_cast<std::size_t>(slot)];
    member.attackBuff = member.defenceBuff = member.magicBuff = 0;
    member.spiritBuff = member.speedBuff = member.luckBuff = 0;
  }
  phase = kPhaseWaveBanner;
  phaseTimer = kWaveBannerFrames;
  bannerWindow.ShowLines("BATTLE   ");
}

void CBattleMain::WaveBannerStep() {
  phaseTimer -= 1;
  if (phaseTimer > 0) return;
  phase = kPhaseCommand;
  targetCursor = 0;
  commandIndex = 0;
  ShowPrompt();
  // The last wave of a stage has its own music; the corridor has no list of
  // waves and keeps battle1.
  if (static_cast<std::int64_t>(waves.size()) == static_cast<std::int64_t>(wins) + 1) {
    SwitchBgm(state_, kBgmLastWave);
  }
}

void CBattleMain::EndOfFrameChecks() {
  const int count = static_cast<int>(combatants.size());
  while (commandIndex >= 0 && commandIndex < count && !CombatantAt(commandIndex)->IsAlive()) ++commandIndex;
  while (targetCursor >= 0 && targetCursor < count && !CombatantAt(targetCursor)->IsAlive()) ++targetCursor;

  const int partySlots = PartySlots();
  if (phase < kPhaseActionPause && commandIndex >= partySlots) StartTurn();

  bool enemiesStanding = false;
  for (int slot = partySlots; slot < count; ++slot) enemiesStanding |= CombatantAt(slot)->IsAlive();
  if (count > partySlots && !enemiesStanding && phase < kPhaseVictory) phase = kPhaseVictory;

  bool partyStanding = false;
  for (int slot = 0; slot < partySlots; ++slot) partyStanding |= CombatantAt(slot)->IsAlive();
  if (!partyStanding && phase != kPhaseGoingHome) phase = kPhaseDefeat;
}
