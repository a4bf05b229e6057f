// The campaign report's measures beyond the clock: each companion's chance in
// a recruitment draw, the companions most campaigns own when they first
// clear a dungeon and the parties to try against it, and how a corridor
// streak ends.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "app/game_state.h"

struct CBattleChara;

// Each character's chance in one recruitment draw (0 to 1), by character
// index: its rarity's weight shared equally among the characters of that
// rarity.
std::vector<double> DrawChances(const GameState& state);

// True when every character of a higher rarity is at most as likely a draw
// as every character of a lower one.
bool RarerStarsAreRarerDraws(const GameState& state, const std::vector<double>& chances);

// The companions (one index per copy) that at least half of `rosters` own:
// a second copy counts when at least half own two, and so on. Sorted.
std::vector<int> CommonRoster(const std::vector<std::vector<int>>& rosters);

// A party to try against a dungeon, and why it was chosen.
struct WallParty {
  std::string what;  // "best", "without <name>", "no 5-star" (UTF-8)
  std::array<int, kPartySize> party{};
};

// Parties of the pool (one index per copy): the strongest four, then the
// strongest four without each companion of that party in turn (all its
// copies), then the strongest four with no 5-star companion when the best has one.
// Parties of fewer than four companions, and repeats, are left out.
// Strength is judged against `foes`, the enemies of the dungeon the parties
// are for (CompanionStrength), or against the average enemy when it is empty.
std::vector<WallParty> WallParties(const GameState& state, const std::vector<int>& pool,
                                   const std::vector<const CBattleChara*>& foes = {});

// How corridor streaks end, stretch by stretch: of the sorties that won at
// least `wins` waves, the share that fell before `wins` + 5.
struct StretchFall {
  int wins = 0;
  int reached = 0;
  double fallShare = 0.0;
};
std::vector<StretchFall> StretchFalls(const std::vector<int>& streaks);
