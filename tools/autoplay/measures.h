// The campaign report's measures beyond the clock: each companion's chance in
// a recruitment draw, the companions most campaigns own when they first
// clear a dungeon and the parties to try against it (walls.h), and how a
// corridor streak ends.
#pragma once

#include <vector>

#include "app/game_state.h"
#include "tools/autoplay/walls.h"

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

// How corridor streaks end, stretch by stretch: of the sorties that won at
// least `wins` waves, the share that fell before `wins` + 5.
struct StretchFall {
  int wins = 0;
  int reached = 0;
  double fallShare = 0.0;
};
std::vector<StretchFall> StretchFalls(const std::vector<int>& streaks);
