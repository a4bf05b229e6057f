#include "tools/autoplay/campaign.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "battle/battle_chara.h"
#include "data/charactor_data.h"
#include "data/spell_data.h"
#include "data/stage_data.h"
#include "platform/kit_testing.h"
#include "scenes/member.h"
#include "scenes/recruitment.h"
#include "tools/autoplay/policy.h"

namespace {

// A long sortie, in turns: what a companion's SP has to last for.
constexpr double kTurnsPerSortie = 12.0;
constexpr double kHealWorthShare = 0.5;
constexpr double kGuardFactor = 0.875;
// Against a dungeon, the share of a healer's SP left for its attacks.
constexpr double kHealerAttackSpShare = 0.5;
// What a second healer's heals count for in a party chosen for a dungeon.
constexpr double kLaterHealerShare = 0.25;
// Damage per turn counted for a companion that cannot hurt an enemy at all.
constexpr double kLeastDamagePerTurn = 1.0;
// Uses of the campaign's seed: the real steps count up from 0, the trial
// sorties from here.
constexpr std::uint32_t kTrialSeedUses = 1u << 24;

// The average enemy of the table, with no weakness.
CBattleChara AverageEnemy(const GameState& state) {
  CBattleChara average;
  average.isEnemy = true;
  average.weakness = "none";
  if (state.enemies.empty()) return average;
  double defence = 0.0, spirit = 0.0;
  for (const auto& enemy : state.enemies) {
    defence += enemy->defence;
    spirit += enemy->spirit;
  }
  const double count = static_cast<double>(state.enemies.size());
  average.defence = static_cast<int>(std::lround(defence / count));
  average.spirit = static_cast<int>(std::lround(spirit / count));
  return average;
}

// Everything a campaign changes in the shared state, kept across the trial
// sorties.
struct Progress {
  int money = 0;
  int bestStreak = 0;
};

}  // namespace

std::vector<const CBattleChara*> StageFoes(const GameState& state, int stageIndex) {
  std::vector<const CBattleChara*> foes;
  if (stageIndex < 0 || static_cast<std::size_t>(stageIndex) >= state.stageTable.size()) return foes;
  const CStage* stage = state.stageTable[static_cast<std::size_t>(stageIndex)].get();
  if (stage == nullptr) return foes;
  for (const auto& group : stage->groups) {
    if (group == nullptr) continue;
    for (const auto& member : group->members) {
      if (member != nullptr) foes.push_back(member.get());
    }
  }
  return foes;
}

double CompanionStrength(const GameState& state, int charaIndex) {
  return CompanionStrength(state, charaIndex, {});
}

namespace {

// A companion's worth in its three parts: damage per turn, half the worth of
// its heals per turn, and how long it stands (HP weighted by defence and
// spirit).
struct CompanionWorth {
  double damage = 0.0;
  double heals = 0.0;
  double toughness = 0.0;
};

CompanionWorth WorthOf(const GameState& state, int charaIndex, const std::vector<const CBattleChara*>& foes) {
  const CharactorData* record = FindCharacter(state, charaIndex);
  if (record == nullptr) return {};
  const CBattleChara me = MakeBattleChara(*record, 0, 0, false);
  const CBattleChara average = AverageEnemy(state);
  const CSpell* fight = FindSpell(state, "fight");
  // Against a dungeon a healer is counted as spending half its SP on heals.
  bool heals = false;
  for (const std::string& id : me.spells) {
    const CSpell* spell = FindSpell(state, id);
    heals = heals || (spell != nullptr && spell->element == "heal");
  }
  const double attackSp = foes.empty() || !heals ? me.sp : me.sp * kHealerAttackSpShare;

  // The best damage per turn against one enemy: the best attack for as many
  // turns as the SP pays for, the basic attack for the rest.
  const auto perTurnAgainst = [&](const CBattleChara& enemy) {
    const double basic =
        fight == nullptr ? 0.0 : ExpectedAmount(me, enemy, *fight) * (1.0 + 0.5 * CriticalChance(me));
    double perTurn = basic;
    for (const std::string& id : me.spells) {
      const CSpell* spell = FindSpell(state, id);
      if (spell == nullptr || spell->element == "buff" || spell->element == "heal") continue;
      // The share of a long sortie's turns that the SP pays this spell for.
      const double uses =
          spell->cost <= 0 ? kTurnsPerSortie : std::min(kTurnsPerSortie, attackSp / spell->cost);
      const double share = uses / kTurnsPerSortie;
      double amount = ExpectedAmount(me, enemy, *spell);
      // An all-target spell is guessed to meet two enemies.
      amount *= spell->allTargets ? 2.0 : 1.0 + 0.5 * CriticalChance(me);
      perTurn = std::max(perTurn, share * amount + (1.0 - share) * basic);
    }
    return perTurn;
  };

  double perTurn = 0.0;
  if (foes.empty()) {
    perTurn = perTurnAgainst(average);
  } else {
    // Against a dungeon: the turns it takes to wear down every enemy met
    // there, each by its HP, so an enemy the companion can hardly hurt (an
    // armoured boss) weighs as much as it does in the sortie.
    double hp = 0.0;
    double turns = 0.0;
    for (const CBattleChara* foe : foes) {
      const double foeHp = std::max(1, foe->maxHp);
      hp += foeHp;
      turns += foeHp / std::max(kLeastDamagePerTurn, perTurnAgainst(*foe));
    }
    perTurn = turns > 0.0 ? hp / turns : 0.0;
  }
  double healing = 0.0;
  for (const std::string& id : me.spells) {
    const CSpell* spell = FindSpell(state, id);
    if (spell == nullptr || spell->element != "heal") continue;
    const double uses =
        spell->cost <= 0 ? kTurnsPerSortie : std::min(kTurnsPerSortie, double(me.sp) / spell->cost);
    const double share = uses / kTurnsPerSortie;
    const double amount = ExpectedAmount(me, me, *spell) * (spell->allTargets ? 2.0 : 1.0);
    healing = std::max(healing, share * amount * kHealWorthShare);
  }
  const double guard = std::pow(1.0 / kGuardFactor, (std::max(0, me.defence) + std::max(0, me.spirit)) / 2.0);
  // Against a dungeon, the enemies' moves that hit the companion's weakness
  // hurt twice: it stands as much shorter as the share of such moves among
  // everything the dungeon's enemies may use.
  double weakShare = 0.0;
  if (!foes.empty() && me.weakness != "none") {
    for (const CBattleChara* foe : foes) {
      if (foe->spells.empty()) continue;
      int hitting = 0;
      for (const std::string& id : foe->spells) {
        const CSpell* spell = FindSpell(state, id);
        hitting += spell != nullptr && spell->element == me.weakness ? 1 : 0;
      }
      weakShare += static_cast<double>(hitting) / static_cast<double>(foe->spells.size());
    }
    weakShare /= static_cast<double>(foes.size());
  }
  return {perTurn, healing, std::max(0, me.maxHp) * guard / (1.0 + weakShare)};
}

}  // namespace

double CompanionStrength(const GameState& state, int charaIndex,
                         const std::vector<const CBattleChara*>& foes) {
  const CompanionWorth worth = WorthOf(state, charaIndex, foes);
  return (worth.damage + worth.heals) * worth.toughness;
}

double PersonTime::SortieSeconds(const SortieResult& sortie) const {
  const double waiting = static_cast<double>(sortie.frames - std::min(sortie.entryFrames, sortie.frames));
  return waiting / CampaignSettings::kFramesPerSecond + secondsPerCommand * sortie.commands +
         secondsPerKey * sortie.keyPresses;
}

std::array<int, kPartySize> StrongestFour(const GameState& state) {
  std::vector<int> owned;
  for (const CMember& member : state.roster) owned.push_back(member.charaIndex);
  return StrongestFour(state, owned);
}

std::array<int, kPartySize> StrongestFour(const GameState& state, const std::vector<int>& charaIndices) {
  return StrongestFour(state, charaIndices, {});
}

std::array<int, kPartySize> StrongestFour(const GameState& state, const std::vector<int>& charaIndices,
                                          const std::vector<const CBattleChara*>& foes) {
  std::array<int, kPartySize> party{-1, -1, -1, -1};
  if (foes.empty()) {
    std::vector<std::pair<double, int>> ranked;
    for (int charaIndex : charaIndices) ranked.emplace_back(CompanionStrength(state, charaIndex), charaIndex);
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
      if (a.first != b.first) return a.first > b.first;
      return a.second < b.second;
    });
    for (std::size_t i = 0; i < party.size() && i < ranked.size(); ++i) party[i] = ranked[i].second;
    return party;
  }
  // For a dungeon the party is built one companion at a time: once it has a
  // healer, another one's heals count for little, as the first already mends
  // most of what the party takes.
  std::vector<std::pair<CompanionWorth, int>> left;
  for (int charaIndex : charaIndices) left.emplace_back(WorthOf(state, charaIndex, foes), charaIndex);
  bool healer = false;
  for (std::size_t slot = 0; slot < party.size() && !left.empty(); ++slot) {
    std::size_t best = 0;
    double bestStrength = -1.0;
    for (std::size_t i = 0; i < left.size(); ++i) {
      const CompanionWorth& worth = left[i].first;
      const double strength =
          (worth.damage + worth.heals * (healer ? kLaterHealerShare : 1.0)) * worth.toughness;
      if (strength > bestStrength || (strength == bestStrength && left[i].second < left[best].second)) {
        best = i;
        bestStrength = strength;
      }
    }
    party[slot] = left[best].second;
    healer = healer || left[best].first.heals > 0.0;
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(best));
  }
  return party;
}

std::uint32_t DeriveSeed(std::uint32_t base, std::uint32_t use) {
  // splitmix64's finaliser over the pair.
  std::uint64_t z = (static_cast<std::uint64_t>(base) << 32 | use) + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::uint32_t>(z ^ (z >> 31));
}

std::array<int, kPartySize> FieldedParty(
    const std::array<int, kPartySize>& usual, const KeptLineUp& kept,
    const std::function<bool(const std::array<int, kPartySize>&, int)>& clearsOftenEnough) {
  if (kept.stage < 0 || kept.party == usual) return usual;
  if (clearsOftenEnough(usual, kept.stage) || !clearsOftenEnough(kept.party, kept.stage)) return usual;
  return kept.party;
}

CampaignResult RunCampaign(AutoplayGame& game, std::uint32_t seed, const CampaignSettings& settings,
                           const PersonTime& person) {
  GameState& state = game.State();
  const int stages = game.StageCount();
  CampaignResult result;
  result.firstClear.assign(static_cast<std::size_t>(stages), CampaignResult::kNever);
  result.personFirstClear.assign(static_cast<std::size_t>(stages), CampaignResult::kNever);
  result.rosterAtFirstClear.assign(static_cast<std::size_t>(stages), {});
  if (stages == 0 || state.characters.size() < static_cast<std::size_t>(kPartySize)) return result;

  // A new game.
  state.money = kStartMoney;
  state.bestStreak = 0;
  SetUpFirstRoster(state);

  std::uint32_t step = 0;
  std::uint32_t trial = 0;
  // Clear counts of the trial sorties, by party and dungeon.
  std::map<std::pair<std::array<int, kPartySize>, int>, int> trialClears;
  const auto partyClearsOftenEnough = [&](const std::array<int, kPartySize>& party, int stage) {
    const auto key = std::make_pair(party, stage);
    auto found = trialClears.find(key);
    if (found == trialClears.end()) {
      const Progress kept{state.money, state.bestStreak};
      int clears = 0;
      for (int i = 0; i < settings.trialSorties; ++i) {
        const SortieResult sortie =
            game.RunSortie(stage, party, AutoplayPolicy::kSmart, DeriveSeed(seed, kTrialSeedUses + trial++));
        if (sortie.cleared) ++clears;
      }
      state.money = kept.money;
      state.bestStreak = kept.bestStreak;
      found = trialClears.emplace(key, clears).first;
    }
    return 2 * found->second >= settings.trialSorties;
  };

  bool firstSortie = true;
  // The person's time of the last first clear.
  double lastProgress = 0.0;
  // The hardest dungeon the player has judged within its reach (-1: none).
  int qualified = -1;
  KeptLineUp kept;
  while (result.playTime < settings.playTimeCap) {
    while (state.money >= kRecruitPrice && result.playTime < settings.playTimeCap) {
      kit::testing::SetRandomSeed(DeriveSeed(seed, step++));
      if (!game.RecruitOnce()) break;
      result.playTime += settings.framesPerDraw;
      result.personTime += person.secondsPerDraw;
      ++result.draws;
    }
    // Dungeons are taken in order: none is entered before the one below it
    // has been cleared once.
    int frontier = 0;
    while (frontier < stages - 1 &&
           result.firstClear[static_cast<std::size_t>(frontier)] != CampaignResult::kNever) {
      ++frontier;
    }
    std::array<int, kPartySize> party = FieldedParty(StrongestFour(state), kept, partyClearsOftenEnough);
    if (!firstSortie && result.personTime - lastProgress >= person.secondsStuckBeforeNewLineUp &&
        !partyClearsOftenEnough(party, frontier)) {
      // Stuck below the next dungeon for a long while, the player tries the
      // party it would pick for that dungeon's own enemies, and keeps it if
      // it does better.
      std::vector<int> owned;
      for (const CMember& member : state.roster) owned.push_back(member.charaIndex);
      const std::array<int, kPartySize> chosen = StrongestFour(state, owned, StageFoes(state, frontier));
      if (chosen != party && std::find(chosen.begin(), chosen.end(), -1) == chosen.end() &&
          partyClearsOftenEnough(chosen, frontier)) {
        party = chosen;
        kept = {chosen, frontier};
      }
    }
    if (party != state.party) {
      state.party = party;
      result.personTime += person.secondsPerPartyChange;
      ++result.partyChanges;
      for (CMember& member : state.roster) member.inParty = false;
      for (int charaIndex : party) {
        for (CMember& member : state.roster) {
          if (member.charaIndex == charaIndex && !member.inParty) {
            member.inParty = true;
            break;
          }
        }
      }
    }

    if (!firstSortie) {
      // A new party may do worse than the ranking promised: the dungeon it
      // was sent to is judged again, and easier ones if it falls short.
      while (qualified > 0 && !partyClearsOftenEnough(state.party, qualified)) --qualified;
      while (qualified < frontier && partyClearsOftenEnough(state.party, qualified + 1)) ++qualified;
    }
    const int stage = std::max(qualified, 0);
    firstSortie = false;
    const SortieResult sortie =
        game.RunSortie(stage, state.party, AutoplayPolicy::kSmart, DeriveSeed(seed, step++));
    result.playTime += static_cast<double>(sortie.frames) + settings.framesPerSortieVisit;
    result.personTime += person.SortieSeconds(sortie) + person.secondsPerSortie;
    ++result.sorties;
    const auto at = static_cast<std::size_t>(stage);
    if (sortie.cleared && result.firstClear[at] == CampaignResult::kNever) {
      lastProgress = result.personTime;
      result.firstClear[at] = result.playTime;
      result.personFirstClear[at] = result.personTime;
      for (const CMember& member : state.roster) result.rosterAtFirstClear[at].push_back(member.charaIndex);
    }
    if (sortie.cleared && stage == stages - 1) break;
  }
  // A dungeon never cleared is judged against what the campaign ended with.
  for (auto& roster : result.rosterAtFirstClear) {
    if (!roster.empty()) continue;
    for (const CMember& member : state.roster) roster.push_back(member.charaIndex);
  }
  result.money = state.money;
  result.party = state.party;
  return result;
}
