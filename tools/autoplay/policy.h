// The auto-player's judgement: which command a party member enters in a
// battle, by one of two policies.
//
// - basic: "たたかう" on the first living enemy, every turn.
// - smart: heals a member who is low, raises the party's attack or defence
//   when the wave will last long enough to repay it, and otherwise uses the
//   spell (or the basic attack) with the best expected damage it can afford,
//   counting weaknesses, criticals, overkill, the blows its comrades have
//   already chosen this turn, and the danger of the enemy it fells.
//
// The policies only read the battle; the key driver (keys.h) enters
// their choice through the battle's own menus.
#pragma once

#include <string_view>

class CBattleMain;
struct CBattleChara;
struct CSpell;
struct GameState;

enum class AutoplayPolicy { kBasic, kSmart };

// "basic" or "smart"; false for anything else.
bool ParseAutoplayPolicy(std::string_view text, AutoplayPolicy& policy);
const char* AutoplayPolicyName(AutoplayPolicy policy);

// A command as the player means it: a spell of the member's list (by its
// position there) or the basic attack, and a target slot of `combatants`.
struct BattleCommand {
  static constexpr int kBasicAttack = -1;
  static constexpr int kAllTargets = -1;
  int spellEntry = kBasicAttack;
  int targetSlot = kAllTargets;

  bool operator==(const BattleCommand&) const = default;
};

// The expected amount of a spell used by `actor` on `target`: the amount
// formula with its random factors at their mean (16.5), the target's defence
// and spirit, and its weakness; no critical hit. Never below 0.
double ExpectedAmount(const CBattleChara& actor, const CBattleChara& target, const CSpell& spell);

// The chance that a single-target attack by `actor` is critical.
double CriticalChance(const CBattleChara& actor);

// The command the member in party slot `memberSlot` enters now. The battle
// must be in command entry with that member alive. Always a command the
// battle accepts: an affordable spell, a living target on the side the spell
// acts on, the basic attack when nothing else fits.
BattleCommand ChooseCommand(AutoplayPolicy policy, const CBattleMain& battle, const GameState& state,
                            int memberSlot);
