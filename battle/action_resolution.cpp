// Action resolution: the amount formula with its random factors, defence,
// spirit and weakness; critical hits; heals; buff and guard-break spells;
// retargeting; the enemies' choice; the floating numbers.
#include "battle/action_resolution.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "app/game_state.h"
#include "battle/battle_chara.h"
#include "battle/battle_main.h"
#include "battle/number_effect.h"
#include "data/spell_data.h"
#include "platform/kit.h"

namespace {

constexpr int kMinBuffLevel = -3;
constexpr int kMaxBuffLevel = 3;
// The two buff spells may lift a level one step past the usual cap.
constexpr int kMaxSpellBuffLevel = 4;
// Each point of defence or spirit removes an eighth of what is left.
constexpr double kGuardFactor = 0.875;
constexpr double kCriticalFactor = 1.5;

bool IsHeal(const CSpell& spell) { return spell.element == "heal"; }
bool IsBuff(const CSpell& spell) { return spell.element == "buff"; }

// The target is weak to the spell's element ("none" is never a weakness).
bool HitsWeakness(const CBattleChara& target, const CSpell& spell) {
  return target.weakness != "none" && target.weakness == spell.element;
}

// A stat times its random factor, as the float the formula goes on with. The
// product is taken in 64 bits so that no stat in the data can overflow it.
float ScaledStat(int stat, int buff, int randomFactor) {
  const std::int64_t level = static_cast<std::int64_t>(stat) + buff;
  return static_cast<float>(level * (randomFactor + 15));
}

// Each point takes an eighth off, step by step in double precision and
// stored back as float; a sum of 0 or below leaves the part as it is. The
// sum is taken in 64 bits, since a stat near the int limits plus its level
// would overflow.
float Guarded(float part, int stat, int level) {
  const std::int64_t points = static_cast<std::int64_t>(stat) + level;
  for (std::int64_t i = 0; i < points; ++i) {
    const float next = static_cast<float>(static_cast<double>(part) * kGuardFactor);
    // Once a step changes nothing, no later step will: the smallest float
    // times 0.875 rounds back to itself, as do 0 and infinity. Stopping there
    // keeps a defence of two billion from taking two billion steps.
    if (next == part || std::isnan(next)) return next;
    part = next;
  }
  return part;
}

// -amount within int: the most negative amount has no opposite, so it
// becomes the largest, which heals just as fully.
int Negated(int amount) {
  const std::int64_t negated = -static_cast<std::int64_t>(amount);
  return static_cast<int>(std::min<std::int64_t>(negated, std::numeric_limits<int>::max()));
}

}  // namespace

int TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kLowest = static_cast<double>(std::numeric_limits<int>::min());
  constexpr double kHighest = static_cast<double>(std::numeric_limits<int>::max());
  return static_cast<int>(std::clamp(std::trunc(value), kLowest, kHighest));
}

int ComputeAmount(const CBattleChara& actor, const CBattleChara& target, const CSpell& spell) {
  const int physicalRandom = kit::GetRandom(3);
  const int magicRandom = kit::GetRandom(3);
  float physical = ScaledStat(actor.attack, actor.attackBuff, physicalRandom) * spell.physicalRate;
  float magical = ScaledStat(actor.magic, actor.magicBuff, magicRandom) * spell.magicRate;
  if (IsHeal(spell)) return TruncateToInt(magical + physical);

  physical = Guarded(physical, target.defence, target.defenceBuff);
  magical = Guarded(magical, target.spirit, target.spiritBuff);
  float total = magical + physical;
  if (HitsWeakness(target, spell)) total = total * 2.0f;
  return TruncateToInt(total);
}

void CBattleChara::ApplyAmount(const CSpell& spell, int amount) {
  std::int64_t change = amount;
  if (IsHeal(spell) && change > 0) change = -change;
  std::int64_t newHp = static_cast<std::int64_t>(hp) - change;
  if (newHp < 0) newHp = 0;
  if (newHp > maxHp) newHp = maxHp;
  hp = static_cast<int>(newHp);
  if (spell.id == "gbreak") defenceBuff -= 1;
  for (int* level : {&attackBuff, &defenceBuff, &magicBuff, &spiritBuff, &speedBuff, &luckBuff}) {
    *level = std::clamp(*level, kMinBuffLevel, kMaxBuffLevel);
  }
}

void CBattleChara::ApplyBuffSpell(const CSpell& spell) {
  if (spell.id == "warcry") attackBuff += 1;
  if (spell.id == "barrier") defenceBuff += 1;
  attackBuff = std::min(attackBuff, kMaxSpellBuffLevel);
  defenceBuff = std::min(defenceBuff, kMaxSpellBuffLevel);
}

void CBattleMain::AddNumberEffect(const CBattleChara& at, int value, int kind) {
  auto effect = std::make_unique<CNumberEffect>();
  effect->x = static_cast<float>(at.x);
  effect->y = static_cast<float>(at.y);
  effect->vx = static_cast<float>(kit::GetRandom(20) / 10.0 - 1.0);
  effect->vy = -4.0f;
  effect->value = value;
  effect->kind = kind;
  numberEffects.push_back(std::move(effect));
}

void CBattleMain::ResolveAction() {
  if (actionQueue.empty()) return;
  CBattleChara& actor = *actionQueue.front();
  if (actor.action == nullptr) return;
  const CSpell& spell = *actor.action;

  if (actor.target != nullptr) {
    CBattleChara& target = *actor.target;
    if (IsHeal(spell)) {
      if (target.IsAlive()) target.ApplyAmount(spell, ComputeAmount(actor, target, spell));
      return;
    }
    if (IsBuff(spell)) return;
    // Retargeting keeps a living target whenever one is left; should none be,
    // the blow falls on nobody.
    if (!target.IsAlive()) return;
    int amount = ComputeAmount(actor, target, spell);
    const bool critical = kit::GetRandom(100) < static_cast<std::int64_t>(actor.luck) * 7 - 2;
    if (critical) amount = TruncateToInt(static_cast<double>(static_cast<float>(amount)) * kCriticalFactor);
    target.ApplyAmount(spell, amount);
    const int kind = critical ? 1 : HitsWeakness(target, spell) ? 2 : 0;
    AddNumberEffect(target, amount, kind);
    return;
  }

  const int partySlots = PartySlots();
  const int count = static_cast<int>(combatants.size());
  if (actor.isEnemy) {
    // An enemy's all-target spell always falls on the living party.
    for (int slot = 0; slot < partySlots; ++slot) {
      CBattleChara& member = *combatants[static_cast<std::size_t>(slot)];
      if (!member.IsAlive()) continue;
      const int amount = ComputeAmount(actor, member, spell);
      member.ApplyAmount(spell, amount);
      AddNumberEffect(member, amount, HitsWeakness(member, spell) ? 2 : 0);
    }
    return;
  }

  const bool onParty = IsHeal(spell) || IsBuff(spell);
  const int first = onParty ? 0 : partySlots;
  const int end = onParty ? partySlots : count;
  for (int slot = first; slot < end; ++slot) {
    CBattleChara& chara = *combatants[static_cast<std::size_t>(slot)];
    if (IsBuff(spell)) {
      chara.ApplyBuffSpell(spell);  // fallen members too
      continue;
    }
    if (!chara.IsAlive()) continue;
    int amount = ComputeAmount(actor, chara, spell);
    if (IsHeal(spell)) amount = Negated(amount);
    chara.ApplyAmount(spell, amount);
    if (!IsHeal(spell)) AddNumberEffect(chara, amount, HitsWeakness(chara, spell) ? 2 : 0);
  }
}

void CBattleMain::Retarget(CBattleChara& actor) {
  if (actor.target == nullptr || actor.target->IsAlive() || actor.action == nullptr) return;
  const bool towardsEnemies = !actor.isEnemy && !IsHeal(*actor.action);
  const int first = towardsEnemies ? PartySlots() : 0;
  const int end = towardsEnemies ? static_cast<int>(combatants.size()) : PartySlots();
  for (int slot = first; slot < end; ++slot) {
    CBattleChara* candidate = combatants[static_cast<std::size_t>(slot)].get();
    if (candidate->IsAlive()) {
      actor.target = candidate;
      return;
    }
  }
  // No living candidate: the target stays as it was and the action misses.
}

void CBattleMain::ChooseEnemyActions() {
  const CSpell* fallback = FindSpell(state_, "fight");
  for (std::size_t slot = static_cast<std::size_t>(PartySlots()); slot < combatants.size(); ++slot) {
    CBattleChara& enemy = *combatants[slot];
    const CSpell* spell = fallback;
    if (!enemy.spells.empty()) {
      const int last = static_cast<int>(enemy.spells.size()) - 1;
      const int pick = std::clamp(kit::GetRandom(last), 0, last);
      const CSpell* found = FindSpell(state_, enemy.spells[static_cast<std::size_t>(pick)]);
      // A spell id that names nothing falls back to the basic attack.
      if (found != nullptr) spell = found;
    }
    const int targetSlot = std::clamp(kit::GetRandom(3), 0, 3);
    enemy.target = CombatantAt(targetSlot < PartySlots() ? targetSlot : 0);
    if (enemy.target != nullptr && enemy.target->isEnemy) enemy.target = nullptr;
    if (spell != nullptr && spell->allTargets) enemy.target = nullptr;
    enemy.action = spell;
  }
}

void CBattleMain::MoveNumberEffects() {
  for (const auto& effect : numberEffects) {
    if (!effect->alive) continue;
    effect->x = effect->x + effect->vx;
    effect->age += 1;
    effect->y = effect->y + effect->vy;
    effect->vy = static_cast<float>(static_cast<double>(effect->vy) + 0.2);
    if (effect->age > 50) effect->alive = false;
  }
}
