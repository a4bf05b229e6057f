/*
 * Computes draw chances from the character table and summarises rosters and corridor streaks
 * gathered elsewhere. The functions change nothing they are given, and the chances from
 * DrawChances are what RarerStarsAreRarerDraws expects, matched by character index.
 */
#include "tools/autoplay/measures.h"

#include <algorithm>
#include <array>
#include <map>

#include "data/charactor_data.h"
#include "scenes/recruitment.h"

namespace {

// The corridor restores the party after every fifth win.
constexpr int kStretch = 5;
constexpr int kTopRarity = static_cast<int>(kRarityWeights.size());

}  // namespace

std::vector<double> DrawChances(const GameState& state) {
  std::array<int, kTopRarity + 1> counts{};
  for (const auto& record : state.characters) {
    // A rarity outside the weights is not counted and later gets chance 0, which keeps the result
    // aligned with the character indices.
    if (record->rarity >= 1 && record->rarity <= kTopRarity)
      ++counts[static_cast<std::size_t>(record->rarity)];
  }
  std::vector<double> chances;
  for (const auto& record : state.characters) {
    const int rarity = record->rarity;
    const bool drawable = rarity >= 1 && rarity <= kTopRarity && counts[static_cast<std::size_t>(rarity)] > 0;
    // A weight of 30 shared by 6 characters gives 30 / 100 / 6 = 0.05 each.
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
      // Entry k counts the rosters with at least k + 1 copies, so the counts never rise along the
      // list and the loop below can stop at the first one too small.
      for (int k = 0; k < count; ++k) ++byCopies[static_cast<std::size_t>(k)];
    }
  }
  std::vector<int> common;
  for (const auto& [charaIndex, byCopies] : owners) {
    for (int owning : byCopies) {
      // Doubling avoids rounding a half: of 5 rosters, 3 are enough (6) and 2 are not (4).
      if (2 * static_cast<std::size_t>(owning) < rosters.size()) break;
      common.push_back(charaIndex);
    }
  }
  return common;
}

std::vector<StretchFall> StretchFalls(const std::vector<int>& streaks) {
  std::vector<StretchFall> falls;
  // Streaks 3, 7 and 12 give shares 1/3, 1/2 and 1, then the loop ends at 15, which none reached.
  // An empty list ends it at once.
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
