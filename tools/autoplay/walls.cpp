#include "tools/autoplay/walls.h"

#include <algorithm>
#include <map>
#include <utility>

#include "data/charactor_data.h"
#include "platform/text/cp932.h"
#include "scenes/member.h"
#include "scenes/recruitment.h"
#include "tools/autoplay/campaign.h"

namespace {

constexpr int kTopRarity = static_cast<int>(kRarityWeights.size());

using Party = std::array<int, kPartySize>;

int RarityOf(const GameState& state, int charaIndex) {
  const CharactorData* record = FindCharacter(state, charaIndex);
  return record == nullptr ? 0 : record->rarity;
}

bool Complete(const Party& party) { return std::find(party.begin(), party.end(), -1) == party.end(); }

// Finds the party that clears a dungeon most often among those a kind of
// party allows, remembering every party it has played so that the searches
// for the best and for the best without each companion share their trials.
class PartySearch {
 public:
  PartySearch(const GameState& state, const std::vector<int>& pool,
              const std::vector<const CBattleChara*>& foes, const TrialSortie& trial,
              const WallSearch& search)
      : state_(state), pool_(pool), foes_(foes), trial_(trial), search_(search) {
    // At least one trial for every party, the longer run no shorter, and
    // at least the party the swaps end at played on it.
    search_.screenSorties = std::max(1, search_.screenSorties);
    search_.confirmSorties = std::max(search_.screenSorties, search_.confirmSorties);
    search_.finalists = std::max(1, search_.finalists);
  }

  // The best party of the pool's companions that `allowed` lets in, other
  // than those `listed`; -1 in every place when they are fewer than four.
  Party Best(const std::function<bool(int)>& allowed, const std::vector<Party>& listed) {
    std::vector<int> from;
    for (int charaIndex : pool_) {
      if (allowed(charaIndex)) from.push_back(charaIndex);
    }
    const Party picked = StrongestFour(state_, from, foes_);
    if (!trial_ || !Complete(picked)) return picked;
    std::map<int, int> copies;
    for (int charaIndex : from) ++copies[charaIndex];
    const auto within = [&](const Party& party) {
      std::map<int, int> used;
      for (int charaIndex : party) {
        const auto owned = copies.find(charaIndex);
        if (owned == copies.end() || ++used[charaIndex] > owned->second) return false;
      }
      return true;
    };
    const auto open = [&](std::size_t i) {
      return within(tried_[i].party) &&
             std::find(listed.begin(), listed.end(), tried_[i].party) == listed.end();
    };

    // Where the search starts, in the order a tie is settled: the measure's
    // pick for this dungeon, its pick against the average enemy, and the
    // best party of this kind that an earlier search played.
    std::vector<std::size_t> starts{Find(picked)};
    const std::size_t againstAverage = Find(StrongestFour(state_, from));
    if (againstAverage != starts.front()) starts.push_back(againstAverage);
    std::size_t known = tried_.size();
    for (std::size_t i = 0; i < tried_.size(); ++i) {
      if (!open(i) || Played(i) < search_.screenSorties) continue;
      if (known == tried_.size() || Clears(i, search_.screenSorties) > Clears(known, search_.screenSorties))
        known = i;
    }
    if (known != tried_.size() && std::find(starts.begin(), starts.end(), known) == starts.end())
      starts.push_back(known);
    for (std::size_t start : starts) Play(start, search_.screenSorties, 0);
    // A party already listed is only a place to start from: anything else
    // played in full beats it.
    const auto score = [&](std::size_t i, int sorties) { return open(i) ? Clears(i, sorties) : -1; };
    std::size_t current = starts.front();
    for (std::size_t start : starts) {
      if (score(start, search_.screenSorties) > score(current, search_.screenSorties)) current = start;
    }

    // The companions a swap may bring in, the strongest by the measure first.
    std::vector<std::pair<double, int>> ranked;
    for (const auto& [charaIndex, count] : copies) {
      ranked.emplace_back(CompanionStrength(state_, charaIndex, foes_), charaIndex);
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (int round = 0; round < search_.swapRounds; ++round) {
      // A party that cleared every trial so far is judged on the longer run,
      // where a better one can still show.
      int sorties = search_.screenSorties;
      if (score(current, sorties) == sorties) {
        Play(current, search_.confirmSorties, 0);
        sorties = search_.confirmSorties;
        if (Clears(current, sorties) == sorties) break;
      }
      std::size_t better = current;
      int toBeat = score(current, sorties) + 1;
      const Party party = tried_[current].party;
      for (std::size_t slot = 0; slot < party.size(); ++slot) {
        // Swapping out either copy of a companion gives the same party.
        if (std::find(party.begin(), party.begin() + static_cast<std::ptrdiff_t>(slot), party[slot]) !=
            party.begin() + static_cast<std::ptrdiff_t>(slot))
          continue;
        for (const auto& [strength, charaIndex] : ranked) {
          if (charaIndex == party[slot]) continue;
          Party swapped = party;
          swapped[slot] = charaIndex;
          if (!within(swapped)) continue;
          const std::size_t neighbour = Find(swapped);
          if (!open(neighbour)) continue;
          Play(neighbour, sorties, toBeat);
          if (Played(neighbour) >= sorties && Clears(neighbour, sorties) >= toBeat) {
            better = neighbour;
            toBeat = Clears(neighbour, sorties) + 1;
          }
        }
      }
      if (better == current) break;
      current = better;
    }

    // The party the swaps ended at, and the few others that cleared the most
    // trials (ties going to the starts and then to the parties found
    // first), are played further; the one that clears the most is kept, the
    // first of them on a tie.
    std::vector<std::size_t> others;
    for (std::size_t i = 0; i < tried_.size(); ++i) {
      if (i != current && open(i) && Played(i) >= search_.screenSorties) others.push_back(i);
    }
    const auto preference = [&](std::size_t i) {
      const auto at = std::find(starts.begin(), starts.end(), i);
      return at != starts.end() ? static_cast<std::size_t>(at - starts.begin()) : starts.size() + i;
    };
    std::stable_sort(others.begin(), others.end(), [&](std::size_t a, std::size_t b) {
      const int clearsA = Clears(a, search_.screenSorties);
      const int clearsB = Clears(b, search_.screenSorties);
      if (clearsA != clearsB) return clearsA > clearsB;
      return preference(a) < preference(b);
    });
    std::vector<std::size_t> finalists;
    if (open(current)) finalists.push_back(current);
    finalists.insert(finalists.end(), others.begin(), others.end());
    if (finalists.empty()) return {-1, -1, -1, -1};
    finalists.resize(std::min(finalists.size(), static_cast<std::size_t>(search_.finalists)));
    std::size_t kept = finalists.front();
    Play(kept, search_.confirmSorties, 0);
    for (std::size_t finalist : finalists) {
      if (finalist == kept) continue;
      const int toBeat = Clears(kept, search_.confirmSorties) + 1;
      Play(finalist, search_.confirmSorties, toBeat);
      if (Played(finalist) >= search_.confirmSorties && Clears(finalist, search_.confirmSorties) >= toBeat)
        kept = finalist;
    }
    return tried_[kept].party;
  }

 private:
  struct Tried {
    Party party{};
    std::vector<bool> cleared;  // by trial
  };

  // The party's place among those tried, added unplayed when it is new. A
  // party is one set of companions whatever their order; it is played in
  // the order the measure would field it.
  std::size_t Find(const Party& party) {
    Party members = party;
    std::sort(members.begin(), members.end());
    const auto [at, added] = index_.emplace(members, tried_.size());
    if (added) tried_.push_back({StrongestFour(state_, {party.begin(), party.end()}, foes_), {}});
    return at->second;
  }

  int Played(std::size_t i) const { return static_cast<int>(tried_[i].cleared.size()); }

  // Clears among the first `sorties` trials (those played of them).
  int Clears(std::size_t i, int sorties) const {
    const std::vector<bool>& cleared = tried_[i].cleared;
    return static_cast<int>(
        std::count(cleared.begin(), cleared.begin() + std::min<std::ptrdiff_t>(sorties, Played(i)), true));
  }

  // Plays the party's trials up to `sorties`, stopping as soon as it can no
  // longer clear `atLeast` of them.
  void Play(std::size_t i, int sorties, int atLeast) {
    while (Played(i) < sorties && Clears(i, sorties) + (sorties - Played(i)) >= atLeast) {
      const bool cleared = trial_(tried_[i].party, Played(i));
      tried_[i].cleared.push_back(cleared);
    }
  }

  const GameState& state_;
  const std::vector<int>& pool_;
  const std::vector<const CBattleChara*>& foes_;
  const TrialSortie& trial_;
  WallSearch search_;
  std::vector<Tried> tried_;  // in the order found
  std::map<Party, std::size_t> index_;
};

}  // namespace

std::vector<WallParty> WallParties(const GameState& state, const std::vector<int>& pool,
                                   const std::vector<const CBattleChara*>& foes, const TrialSortie& trial,
                                   const WallSearch& search) {
  PartySearch searcher(state, pool, foes, trial, search);
  std::vector<WallParty> parties;
  const auto add = [&](std::string what, const std::function<bool(int)>& allowed) {
    std::vector<Party> listed;
    for (const WallParty& known : parties) listed.push_back(known.party);
    const Party party = searcher.Best(allowed, listed);
    if (!Complete(party) || std::find(listed.begin(), listed.end(), party) != listed.end()) return;
    parties.push_back({std::move(what), party});
  };
  add("best", [](int) { return true; });
  if (parties.empty()) return parties;
  const Party best = parties.front().party;
  std::vector<int> seen;
  for (int charaIndex : best) {
    if (std::find(seen.begin(), seen.end(), charaIndex) != seen.end()) continue;
    seen.push_back(charaIndex);
    const CharactorData* record = FindCharacter(state, charaIndex);
    add("without " + (record == nullptr ? std::string("?") : kit::detail::Cp932ToUtf8(record->name)),
        [&](int other) { return other != charaIndex; });
  }
  const auto isTop = [&](int charaIndex) { return RarityOf(state, charaIndex) >= kTopRarity; };
  if (std::any_of(best.begin(), best.end(), isTop)) {
    add("no 5-star", [&](int charaIndex) { return !isTop(charaIndex); });
  }
  return parties;
}
