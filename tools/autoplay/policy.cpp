#include "tools/autoplay/policy.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "battle/battle_chara.h"
#include "battle/battle_main.h"
#include "data/spell_data.h"

namespace {

// The mean of the amount formula's random factor (15 + 0..3).
constexpr double kMeanRandomFactor = 16.5;
constexpr double kGuardFactor = 0.875;
constexpr double kCriticalFactor = 1.5;
// A member below this share of its HP is healed first.
constexpr double kLowHpShare = 0.5;
// Healing a low member counts for more than the same amount of damage, and
// topping up a healthy one for less.
constexpr double kUrgentHealWeight = 1.6;
constexpr double kTopUpHealWeight = 0.3;
// A wave is guessed to last at most this many more turns (what a buff can
// still repay).
constexpr double kMostTurnsAhead = 6.0;
// Before the last wave, a point of SP is worth a tenth of the member's basic
// attack: spells are kept for when they pay.
constexpr double kSpWorthInBasicAttacks = 0.1;
// The corridor restores the party after every fifth win.
constexpr int kCorridorStretch = 5;
// Buff levels past this are undone by the next hit, so they are not sought.
constexpr int kUsefulBuffLevel = 3;

bool IsHeal(const CSpell& spell) { return spell.element == "heal"; }
bool IsBuff(const CSpell& spell) { return spell.element == "buff"; }

double Guarded(double part, int points) {
  if (points <= 0) return part;
  return part * std::pow(kGuardFactor, points);
}

// What the member's comrades have already chosen this turn, and what the
// battle looks like to the member choosing now.
struct Situation {
  Situation(const CBattleMain& onBattle, const GameState& ofState) : battle(onBattle), state(ofState) {}

  const CBattleMain& battle;
  const GameState& state;
  int partySlots = 0;
  int count = 0;
  std::vector<int> livingEnemies;
  std::vector<int> livingMembers;
  std::vector<double> plannedDamage;  // per slot, by the comrades before
  std::vector<double> plannedHeal;    // per slot
  bool warcryPlanned = false;
  bool barrierPlanned = false;
  bool lastWave = false;
  // Waves of the stage, and waves still to come after this one; the corridor
  // counts in stretches of five, the party being restored after each.
  int waveCount = 1;
  int wavesAfter = 0;
  double turnsAhead = 1.0;

  const CBattleChara& At(int slot) const { return *battle.CombatantAt(slot); }
};

// The expected damage of one enemy's turn: a spell of its list at random,
// on a member at random (an all-target spell on every living member).
double EnemyThreat(const Situation& s, const CBattleChara& enemy, bool physicalOnly) {
  if (enemy.spells.empty() || s.livingMembers.empty()) return 0.0;
  double total = 0.0;
  for (const std::string& id : enemy.spells) {
    const CSpell* spell = FindSpell(s.state, id);
    if (spell == nullptr) continue;
    CSpell counted = *spell;
    if (physicalOnly) counted.magicRate = 0.0f;
    double sum = 0.0;
    for (int slot : s.livingMembers) sum += ExpectedAmount(enemy, s.At(slot), counted);
    // A heal of an enemy's list lands on the party: it is no threat.
    if (IsHeal(counted)) sum = 0.0;
    total += spell->allTargets ? sum : sum / static_cast<double>(s.livingMembers.size());
  }
  return total / static_cast<double>(enemy.spells.size());
}

double BasicAttackDamage(const Situation& s, const CBattleChara& actor, const CBattleChara& target) {
  const CSpell* fight = FindSpell(s.state, "fight");
  if (fight == nullptr) return 0.0;
  return ExpectedAmount(actor, target, *fight) * (1.0 + (kCriticalFactor - 1.0) * CriticalChance(actor));
}

// The party's expected damage in one turn of basic attacks, spread over the
// living enemies.
double PartyDamagePerTurn(const Situation& s) {
  if (s.livingEnemies.empty()) return 0.0;
  double total = 0.0;
  for (int member : s.livingMembers) {
    double sum = 0.0;
    for (int enemy : s.livingEnemies) sum += BasicAttackDamage(s, s.At(member), s.At(enemy));
    total += sum / static_cast<double>(s.livingEnemies.size());
  }
  return total;
}

Situation Survey(const CBattleMain& battle, const GameState& state, int memberSlot) {
  Situation s(battle, state);
  s.partySlots = battle.PartySlots();
  s.count = static_cast<int>(battle.combatants.size());
  s.plannedDamage.assign(static_cast<std::size_t>(s.count), 0.0);
  s.plannedHeal.assign(static_cast<std::size_t>(s.count), 0.0);
  for (int slot = 0; slot < s.count; ++slot) {
    if (!s.At(slot).IsAlive()) continue;
    (slot < s.partySlots ? s.livingMembers : s.livingEnemies).push_back(slot);
  }
  const auto slotOf = [&](const CBattleChara* chara) {
    for (int slot = 0; slot < s.count; ++slot) {
      if (battle.CombatantAt(slot) == chara) return slot;
    }
    return -1;
  };
  // The comrades before this member have entered their commands this turn.
  for (int slot = 0; slot < memberSlot && slot < s.partySlots; ++slot) {
    const CBattleChara& comrade = s.At(slot);
    if (!comrade.IsAlive() || comrade.action == nullptr) continue;
    const CSpell& spell = *comrade.action;
    if (spell.id == "warcry") s.warcryPlanned = true;
    if (spell.id == "barrier") s.barrierPlanned = true;
    if (IsBuff(spell)) continue;
    std::vector<int> hit;
    if (comrade.target != nullptr) {
      const int target = slotOf(comrade.target);
      if (target >= 0) hit.push_back(target);
    } else {
      hit = IsHeal(spell) ? s.livingMembers : s.livingEnemies;
    }
    for (int target : hit) {
      const double amount = ExpectedAmount(comrade, s.At(target), spell);
      (IsHeal(spell) ? s.plannedHeal : s.plannedDamage)[static_cast<std::size_t>(target)] += amount;
    }
  }
  s.lastWave = battle.stageIndex != CBattleMain::kEndlessStage &&
               static_cast<long long>(battle.wins) + 1 >= static_cast<long long>(battle.waves.size());
  if (battle.stageIndex == CBattleMain::kEndlessStage) {
    s.waveCount = kCorridorStretch;
    s.wavesAfter = kCorridorStretch - 1 - std::max(0, battle.wins) % kCorridorStretch;
  } else {
    s.waveCount = std::max(1, static_cast<int>(battle.waves.size()));
    s.wavesAfter = std::clamp(s.waveCount - 1 - battle.wins, 0, s.waveCount - 1);
  }
  double enemyHp = 0.0;
  for (int enemy : s.livingEnemies) enemyHp += s.At(enemy).hp;
  const double perTurn = PartyDamagePerTurn(s);
  s.turnsAhead = perTurn > 0.0 ? std::clamp(enemyHp / perTurn, 1.0, kMostTurnsAhead) : kMostTurnsAhead;
  return s;
}

// How much one use of the spell is worth now, in points of HP (damage dealt
// or harm prevented); below 0 when it is no use.
struct Option {
  BattleCommand command;
  double worth = -1.0;
};

double HpLeft(const Situation& s, int slot) {
  return std::max(0.0, s.At(slot).hp - s.plannedDamage[static_cast<std::size_t>(slot)]);
}

// Damage that lands (no overkill), and the felled enemy's threat as a bonus.
double AttackWorth(const Situation& s, const CBattleChara& actor, int target, const CSpell& spell,
                   bool canCrit) {
  double amount = ExpectedAmount(actor, s.At(target), spell);
  if (canCrit) amount *= 1.0 + (kCriticalFactor - 1.0) * CriticalChance(actor);
  const double left = HpLeft(s, target);
  if (left <= 0.0) return amount * 0.05;  // already felled by the comrades' blows, most likely
  double worth = std::min(amount, left);
  if (amount >= left) worth += EnemyThreat(s, s.At(target), false);
  // A guard break keeps paying: every later physical blow on it this wave
  // gets through a point more of defence.
  if (spell.id == "gbreak" && s.At(target).defenceBuff > -kUsefulBuffLevel && amount < left) {
    worth += PartyDamagePerTurn(s) / std::max<double>(1.0, static_cast<double>(s.livingEnemies.size())) *
             (1.0 / kGuardFactor - 1.0) * (s.turnsAhead - 1.0);
  }
  return worth;
}

double HealWorth(const Situation& s, const CBattleChara& actor, int target, const CSpell& spell) {
  const CBattleChara& member = s.At(target);
  if (!member.IsAlive() || member.maxHp <= 0) return 0.0;
  const double missing =
      std::max(0.0, member.maxHp - member.hp - s.plannedHeal[static_cast<std::size_t>(target)]);
  const double healed = std::min(ExpectedAmount(actor, member, spell), missing);
  const double share = (member.hp + s.plannedHeal[static_cast<std::size_t>(target)]) / member.maxHp;
  if (share >= kLowHpShare) return healed * kTopUpHealWeight;
  // A member kept standing goes on fighting for the rest of the wave.
  double blows = 0.0;
  for (int enemy : s.livingEnemies) blows += BasicAttackDamage(s, member, s.At(enemy));
  if (!s.livingEnemies.empty()) blows /= static_cast<double>(s.livingEnemies.size());
  return healed * kUrgentHealWeight + blows * s.turnsAhead;
}

double BuffWorth(const Situation& s, const CSpell& spell) {
  if (s.livingEnemies.empty()) return 0.0;
  const CBattleChara& first = s.At(s.livingMembers.front());
  const double turns = s.turnsAhead - 1.0;  // the buff acts from the next turn on
  if (turns <= 0.0) return 0.0;
  if (spell.id == "warcry") {
    if (s.warcryPlanned || first.attackBuff >= kUsefulBuffLevel) return 0.0;
    // One point of attack for every member's physical blows.
    double gain = 0.0;
    for (int member : s.livingMembers) {
      const CBattleChara& m = s.At(member);
      const int attack = m.attack + m.attackBuff;
      if (attack <= 0) continue;
      double sum = 0.0;
      for (int enemy : s.livingEnemies) sum += BasicAttackDamage(s, m, s.At(enemy));
      gain += sum / static_cast<double>(s.livingEnemies.size()) / attack;
    }
    return gain * turns;
  }
  if (spell.id == "barrier") {
    if (s.barrierPlanned || first.defenceBuff >= kUsefulBuffLevel) return 0.0;
    // One point of defence takes an eighth off every physical blow.
    double incoming = 0.0;
    for (int enemy : s.livingEnemies) incoming += EnemyThreat(s, s.At(enemy), true);
    return incoming * (1.0 - kGuardFactor) * turns;
  }
  return 0.0;  // a buff spell of no known kind does nothing
}

BattleCommand BasicCommand(const CBattleMain& battle) {
  BattleCommand command;
  for (int slot = battle.PartySlots(); slot < static_cast<int>(battle.combatants.size()); ++slot) {
    if (battle.CombatantAt(slot)->IsAlive()) {
      command.targetSlot = slot;
      break;
    }
  }
  return command;
}

BattleCommand SmartCommand(const CBattleMain& battle, const GameState& state, int memberSlot) {
  const Situation s = Survey(battle, state, memberSlot);
  const CBattleChara& me = s.At(memberSlot);
  Option best{BasicCommand(battle), -1.0};
  if (s.livingEnemies.empty()) return best.command;

  const auto consider = [&best](BattleCommand command, double worth) {
    if (worth > best.worth) best = Option{command, worth};
  };
  // The basic attack, on whichever enemy it helps most.
  if (const CSpell* fight = FindSpell(state, "fight")) {
    for (int enemy : s.livingEnemies) {
      consider(BattleCommand{BattleCommand::kBasicAttack, enemy}, AttackWorth(s, me, enemy, *fight, true));
    }
  }
  double basicAttack = 0.0;
  for (int enemy : s.livingEnemies)
    basicAttack = std::max(basicAttack, BasicAttackDamage(s, me, s.At(enemy)));
  const double spWorth = s.lastWave ? 0.0 : basicAttack * kSpWorthInBasicAttacks;

  // A healer keeps enough SP for one heal until the last wave.
  int healReserve = 0;
  for (const std::string& id : me.spells) {
    const CSpell* spell = FindSpell(state, id);
    if (spell != nullptr && IsHeal(*spell) && !spell->allTargets && spell->cost <= me.maxSp) {
      healReserve = healReserve == 0 ? spell->cost : std::min(healReserve, spell->cost);
    }
  }
  if (s.lastWave) healReserve = 0;
  // SP is paced over the waves: before each wave but the last, a member keeps
  // back a share of its maximum for the waves still to come, the last wave
  // (where the boss stands) counting twice.
  const double paced = static_cast<double>(me.maxSp) * s.wavesAfter / (s.waveCount + 1);

  for (int entry = 0; entry < static_cast<int>(me.spells.size()); ++entry) {
    const CSpell* spell = FindSpell(state, me.spells[static_cast<std::size_t>(entry)]);
    if (spell == nullptr || spell->cost > me.sp) continue;
    const double cost = spell->cost * spWorth;
    if (IsHeal(*spell)) {
      if (spell->allTargets) {
        double worth = 0.0;
        for (int member : s.livingMembers) worth += HealWorth(s, me, member, *spell);
        consider(BattleCommand{entry, BattleCommand::kAllTargets}, worth - cost);
      } else {
        for (int member : s.livingMembers) {
          consider(BattleCommand{entry, member}, HealWorth(s, me, member, *spell) - cost);
        }
      }
      continue;
    }
    if (me.sp - spell->cost < healReserve || me.sp - spell->cost < paced) continue;
    if (IsBuff(*spell)) {
      // Only an all-target buff does anything; aimed at one member it is lost.
      if (spell->allTargets)
        consider(BattleCommand{entry, BattleCommand::kAllTargets}, BuffWorth(s, *spell) - cost);
      continue;
    }
    if (spell->allTargets) {
      double worth = 0.0;
      for (int enemy : s.livingEnemies) worth += AttackWorth(s, me, enemy, *spell, false);
      consider(BattleCommand{entry, BattleCommand::kAllTargets}, worth - cost);
    } else {
      for (int enemy : s.livingEnemies) {
        consider(BattleCommand{entry, enemy}, AttackWorth(s, me, enemy, *spell, true) - cost);
      }
    }
  }
  return best.command;
}

}  // namespace

bool ParseAutoplayPolicy(std::string_view text, AutoplayPolicy& policy) {
  if (text == "basic") {
    policy = AutoplayPolicy::kBasic;
    return true;
  }
  if (text == "smart") {
    policy = AutoplayPolicy::kSmart;
    return true;
  }
  return false;
}

const char* AutoplayPolicyName(AutoplayPolicy policy) {
  return policy == AutoplayPolicy::kBasic ? "basic" : "smart";
}

double ExpectedAmount(const CBattleChara& actor, const CBattleChara& target, const CSpell& spell) {
  double physical =
      (static_cast<double>(actor.attack) + actor.attackBuff) * kMeanRandomFactor * spell.physicalRate;
  double magical = (static_cast<double>(actor.magic) + actor.magicBuff) * kMeanRandomFactor * spell.magicRate;
  if (IsHeal(spell)) return std::max(0.0, physical + magical);
  physical = Guarded(physical, target.defence + target.defenceBuff);
  magical = Guarded(magical, target.spirit + target.spiritBuff);
  double total = physical + magical;
  if (target.weakness != "none" && target.weakness == spell.element) total *= 2.0;
  return std::max(0.0, total);
}

double CriticalChance(const CBattleChara& actor) {
  // GetRandom(100) < luck x 7 - 2: one of 101 values per point above 0.
  const double threshold = static_cast<double>(actor.luck) * 7.0 - 2.0;
  return std::clamp(threshold / 101.0, 0.0, 1.0);
}

BattleCommand ChooseCommand(AutoplayPolicy policy, const CBattleMain& battle, const GameState& state,
                            int memberSlot) {
  if (policy == AutoplayPolicy::kBasic || battle.CombatantAt(memberSlot) == nullptr)
    return BasicCommand(battle);
  return SmartCommand(battle, state, memberSlot);
}
