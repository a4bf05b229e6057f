#include "tools/autoplay/measures.h"

#include <algorithm>
#include <map>

#include "data/charactor_data.h"
#include "platform/text/cp932.h"
#include "scenes/member.h"
#include "scenes/recruitment.h"
#include "tools/autoplay/campaign.h"

namespace {

// The corridor restores the party after every fifth win.
constexpr int kStretch = 5;
constexpr int kTopRarity = static_cast<int>(kRarityWeights.size());

int RarityOf(const GameState& state, int charaIndex) {
  const CharactorData* record = FindCharacter(state, charaIndex);
  return record == nullptr ? 0 : record->rarity;
}

}  // namespace

std::vector<double> DrawChances(const GameState& state) {
  std::array<int, kTopRarity + 1> counts{};
  for (const auto& record : state.characters) {
    if (record->rarity >= 1 && record->rarity <= kTopRarity)
      ++counts[static_cast<std::size_t>(record->rarity)];
  }
  std::vector<double> chances;
  for (const auto& record : state.characters) {
    const int rarity = record->rarity;
    const bool drawable = rarity >= 1 && rarity <= kTopRarity && counts[static_cast<std::size_t>(rarity)] > 0;
    chances.push_back(drawable ? kRarityWeights[static_cast<std::size_t>(rarity - 1)] / 100.0 /
                                     counts[static_cast<std::size_t>(rarity)]
                               : 0.0);
  }
  return chances;
}

bool RarerStarsAreRarerDraws(const GameState& state, const std::vector<double>& chances) {
  const std::size_t count = std::min(chances.size(), state.characters.size());
  for (std::size_t a = 0; a < count; ++a) {
    for (std::size_t b = 0; b < count; ++b) {
      if (state.characters[a]->rarity > state.characters[b]->rarity && chances[a] > chances[b]) return false;
    }
  }
  return true;
}

std::vector<int> CommonRoster(const std::vector<std::vector<int>>& rosters) {
  // For every character, how many rosters own at least 1, 2, ... copies.
  std::map<int, std::vector<int>> owners;
  for (const auto& roster : rosters) {
    std::map<int, int> copies;
    for (int charaIndex : roster) ++copies[charaIndex];
    for (const auto& [charaIndex, count] : copies) {
      auto& byCopies = owners[charaIndex];
      if (byCopies.size() < static_cast<std::size_t>(count)) byCopies.resize(static_cast<std::size_t>(count));
      for (int k = 0; k < count; ++k) ++byCopies[static_cast<std::size_t>(k)];
    }
  }
  std::vector<int> common;
  for (const auto& [charaIndex, byCopies] : owners) {
    for (int owning : byCopies) {
      if (2 * static_cast<std::size_t>(owning) < rosters.size()) break;
      common.push_back(charaIndex);
    }
  }
  return common;
}

std::vector<WallParty> WallParties(const GameState& state, const std::vector<int>& pool,
                                   const std::vector<const CBattleChara*>& foes) {
  std::vector<WallParty> parties;
  const auto add = [&](std::string what, const std::vector<int>& from) {
    const std::array<int, kPartySize> party = StrongestFour(state, from, foes);
    if (std::find(party.begin(), party.end(), -1) != party.end()) return;
    for (const WallParty& known : parties) {
      if (known.party == party) return;
    }
    parties.push_back({std::move(what), party});
  };
  add("best", pool);
  if (parties.empty()) return parties;
  const std::array<int, kPartySize> best = parties.front().party;
  std::vector<int> seen;
  for (int charaIndex : best) {
    if (std::find(seen.begin(), seen.end(), charaIndex) != seen.end()) continue;
    seen.push_back(charaIndex);
    std::vector<int> without;
    for (int other : pool) {
      if (other != charaIndex) without.push_back(other);
    }
    const CharactorData* record = FindCharacter(state, charaIndex);
    add("without " + (record == nullptr ? std::string("?") : kit::detail::Cp932ToUtf8(record->name)),
        without);
  }
  const auto isTop = [&](int charaIndex) { return RarityOf(state, charaIndex) >= kTopRarity; };
  if (std::any_of(best.begin(), best.end(), isTop)) {
    std::vector<int> belowTop;
    for (int charaIndex : pool) {
      if (!isTop(charaIndex)) belowTop.push_back(charaIndex);
    }
    add("no 5-star", belowTop);
  }
  return parties;
}

std::vector<StretchFall> StretchFalls(const std::vector<int>& streaks) {
  std::vector<StretchFall> falls;
  for (int wins = 0;; wins += kStretch) {
    StretchFall fall;
    fall.wins = wins;
    int fell = 0;
    for (int streak : streaks) {
      if (streak < wins) continue;
      ++fall.reached;
      if (streak < wins + kStretch) ++fell;
    }
    if (fall.reached == 0) break;
    fall.fallShare = static_cast<double>(fell) / fall.reached;
    falls.push_back(fall);
  }
  return falls;
}
