// The parties the campaign report's walls table tries against a dungeon: the
// party of the common companions that clears it most often, and the best
// without each of its companions in turn, which shows the companions a
// dungeon cannot be cleared without.
//
// The strength measure (CompanionStrength) ranks companions one by one and
// misses what a party does together: a healer that keeps two casters
// standing, a spell the boss fears. So the parties are found by play: the
// measure's picks are where the search starts, and parties one swap away
// replace them while they clear more trial sorties.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/game_state.h"

struct CBattleChara;

// A party to try against a dungeon, and why it was chosen.
struct WallParty {
  std::string what;  // "best", "without <name>", "no 5-star" (UTF-8)
  std::array<int, kPartySize> party{};
};

// Plays trial sortie `trial` (0 on) of a party against the dungeon; true
// when it cleared it. Every party meets the same trials, so parties are
// compared on the same luck; the trials should not be the sorties the chosen
// parties are measured on afterwards, or the luck that picked a party would
// flatter it.
using TrialSortie = std::function<bool(const std::array<int, kPartySize>& party, int trial)>;

// How hard the search looks.
struct WallSearch {
  // Trial sorties of every party looked at. A party one swap away takes the
  // place of the current one when it clears more of them; it stops being
  // played as soon as it cannot.
  int screenSorties = 4;
  // The few parties of a kind that cleared the most of those are played this
  // far, and the one that clears the most of these is kept.
  int confirmSorties = 12;
  int finalists = 3;
  // Swaps made one after another at most, from each party the search starts at.
  int swapRounds = 3;
};

// Parties of the pool (one index per copy): the best, then the best without
// each companion of that party in turn (all its copies), then the best with
// no 5-star companion when the best has one. Parties of fewer than four
// companions, and repeats, are left out. Each is ordered as the strength
// measure would field it.
//
// Without `trial`, "best" is the strength measure's pick (StrongestFour,
// judged against `foes`, the enemies of the dungeon the parties are for, or
// the average enemy when it is empty). With it, the search starts from the
// measure's picks and keeps what clears most; where play cannot tell parties
// apart, the measure's pick stands. A kind's best is then the best party not
// listed before it, so that no row repeats one above: the best without one
// companion is often the best without another as well.
std::vector<WallParty> WallParties(const GameState& state, const std::vector<int>& pool,
                                   const std::vector<const CBattleChara*>& foes = {},
                                   const TrialSortie& trial = {}, const WallSearch& search = {});
