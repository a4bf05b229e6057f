/*
 * Turns a chosen command into single keys by comparing the menu cursors with where they should
 * stand. NextCommandKey keeps no state and judges each frame afresh, picking the command list,
 * spell list or target helper from the battle phase. KeyPresser then puts the key on the keyboard,
 * remembering only the last one.
 */
#include "tools/autoplay/keys.h"

#include <array>

#include "app/game_state.h"
#include "battle/battle_main.h"
#include "platform/kit_testing.h"

namespace {

constexpr std::array<int, 6> kBattleKeys{kKeyZ, kKeyX, kKeyUp, kKeyDown, kKeyLeft, kKeyRight};
constexpr int kSpellCommandEntry = 1;

int CommandListKey(const CBattleMain& battle, const BattleCommand& command) {
  const int wantedEntry = command.spellEntry == BattleCommand::kBasicAttack ? 0 : kSpellCommandEntry;
  if (battle.cursor == wantedEntry) return kKeyZ;
  return battle.cursor < wantedEntry ? kKeyDown : kKeyUp;
}

// The list has two columns: entry i stands in row i / 2, column i mod 2.
int SpellListKey(const CBattleMain& battle, const BattleCommand& command) {
  if (command.spellEntry == BattleCommand::kBasicAttack) return kKeyX;
  const int wanted = command.spellEntry;
  if (battle.cursor == wanted) return kKeyZ;
  // Rows are settled before columns: from entry 1 to entry 4, Down is asked for while row 0 is
  // above row 2, then Right for the column.
  if (battle.cursor / 2 < wanted / 2) return kKeyDown;
  if (battle.cursor / 2 > wanted / 2) return kKeyUp;
  return kKeyRight;
}

int TargetKey(const CBattleMain& battle, const BattleCommand& command) {
  const int partySlots = battle.PartySlots();
  const int wanted = command.targetSlot;
  if (wanted < 0) return kKeyX;  // an all-target spell has no target to choose
  // Party slots come first, so with three members slot 3 is the first enemy.
  if (wanted < partySlots && battle.targetCursor >= partySlots) return kKeyDown;
  if (wanted >= partySlots && battle.targetCursor < partySlots) return kKeyUp;
  if (battle.targetCursor != wanted) return kKeyRight;
  return kKeyZ;
}

}  // namespace

int NextCommandKey(const CBattleMain& battle, const BattleCommand& command) {
  const CBattleChara* member = battle.CombatantAt(battle.commandIndex);
  if (member == nullptr || battle.commandIndex >= battle.PartySlots()) return 0;
  if (battle.phase == CBattleMain::kPhaseCommand) {
    return battle.inSpellList == 0 ? CommandListKey(battle, command) : SpellListKey(battle, command);
  }
  if (battle.phase == CBattleMain::kPhaseTarget) {
    // Target selection for another spell than the one meant: back out.
    const bool meantBasic = command.spellEntry == BattleCommand::kBasicAttack;
    if (meantBasic != (battle.inSpellList == 0)) return kKeyX;
    // The cursor still names the spell being aimed during target selection.
    if (!meantBasic && battle.cursor != command.spellEntry) return kKeyX;
    return TargetKey(battle, command);
  }
  return 0;
}

int KeyPresser::Press(int key) {
  // The 0 is stored as the last key, so a key wanted every frame goes down every other frame.
  if (key == lastKey_) key = 0;  // up for a frame, so that it goes down anew
  for (int other : kBattleKeys) kit::testing::SetKeyDown(other, other == key);
  lastKey_ = key;
  return key;
}

void KeyPresser::ReleaseAll() { Press(0); }
