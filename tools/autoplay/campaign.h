// A whole game played from a new game by the smart player, to see how long
// each dungeon takes to clear for the first time.
//
// The player's habits:
// - back home, it recruits as long as it has 100 gold (the recruitment
//   scene's own draw and roster rules);
// - it keeps the four strongest companions it owns in the party, by
//   CompanionStrength (copies of one companion may stand side by side);
//   when that party has not cleared the next dungeon for a long while
//   (PersonTime::secondsStuckBeforeNewLineUp) and does not clear it at least
//   half the time, it tries the four it would pick for that dungeon's own
//   enemies (StrongestFour with StageFoes) and fields them if they do;
//   a line-up chosen that way is kept for that dungeon: back on its usual
//   four, the player fields it again while the usual four do not clear
//   that dungeon at least half the time and it does (FieldedParty);
// - its first sortie goes to the first dungeon; after that it enters the
//   hardest dungeon it clears at least half the time with its current party
//   (judged by trial sorties that take no play time; the first dungeon when
//   it clears none that often). It takes the dungeons in order: none is
//   entered before the one below it has been cleared once. With a new party
//   it judges again the dungeon it was going to, then the harder ones. It
//   never enters the corridor, which pays nothing.
// Play time counts every battle frame, lost sorties too, plus 10 seconds of
// menus for every sortie and 3 seconds for every recruitment draw. The
// campaign ends when the last dungeon is cleared or after six hours of it.
// Beside that clock it keeps a person's time, which the auto-player's
// one-key-a-frame command entry would flatter (PersonTime below).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "tools/autoplay/game.h"

struct CBattleChara;

struct CampaignSettings {
  static constexpr double kFramesPerSecond = 60.0;
  double playTimeCap = 6 * 60 * 60 * kFramesPerSecond;
  double framesPerSortieVisit = 10 * kFramesPerSecond;
  double framesPerDraw = 3 * kFramesPerSecond;
  // Trial sorties per dungeon when the party changes; "at least half the
  // time" is at least half of them.
  int trialSorties = 8;
};

// A person at normal speed: a moment's thought for every command, a quarter
// of a second for every key, the battle's animations at 60 frames a second,
// and the home screens' menus around every sortie, draw and party change.
struct PersonTime {
  double secondsPerCommand = 0.6;
  double secondsPerKey = 0.25;
  double secondsPerSortie = 10.0;
  double secondsPerDraw = 5.0;
  double secondsPerPartyChange = 30.0;
  // How long a player goes on with its strongest four below a dungeon they
  // do not clear before it tries a line-up chosen for that dungeon.
  double secondsStuckBeforeNewLineUp = 40 * 60.0;

  // The battle frames of a sortie with the command entry's frames replaced
  // by the person's thought and key presses, in seconds (the menus around
  // the sortie not counted).
  double SortieSeconds(const SortieResult& sortie) const;
};

struct CampaignResult {
  static constexpr double kNever = std::numeric_limits<double>::infinity();
  // Play time (frames) at the end of the sortie that first cleared each
  // dungeon; kNever for one never cleared.
  std::vector<double> firstClear;
  double playTime = 0.0;
  // The same for a person (PersonTime), in seconds.
  std::vector<double> personFirstClear;
  double personTime = 0.0;
  int sorties = 0;
  int draws = 0;
  int partyChanges = 0;
  // The roster's character indices (one per copy) when each dungeon was
  // first cleared; the last roster for one never cleared.
  std::vector<std::vector<int>> rosterAtFirstClear;
  int money = 0;
  std::array<int, kPartySize> party{};
};

// What a companion is worth to the party: its expected damage per turn
// against the average enemy of the enemy table (its best attack for as many
// turns as its SP pays for in a long sortie, the basic attack for the rest,
// half the worth of its heals), times its HP weighted by its defence and
// spirit (each point takes an eighth off what gets through).
double CompanionStrength(const GameState& state, int charaIndex);
// The same against the enemies of one dungeon instead of the average enemy:
// the damage per turn is what wears all of them down (their defence, spirit
// and weaknesses counted, each weighed by its HP). No enemies: the average.
double CompanionStrength(const GameState& state, int charaIndex,
                         const std::vector<const CBattleChara*>& foes);

// Every enemy of a stage's waves, the boss included, as templates of the
// stage table; empty for a stage that does not exist.
std::vector<const CBattleChara*> StageFoes(const GameState& state, int stageIndex);

// The four strongest roster entries' character indices, strongest first
// (ties to the lower index). Fewer than four entries leave -1 in the rest.
std::array<int, kPartySize> StrongestFour(const GameState& state);
// The same from a list of character indices (one per copy owned).
std::array<int, kPartySize> StrongestFour(const GameState& state, const std::vector<int>& charaIndices);
// The same judged against these enemies (CompanionStrength).
std::array<int, kPartySize> StrongestFour(const GameState& state, const std::vector<int>& charaIndices,
                                          const std::vector<const CBattleChara*>& foes);

// A line-up the player chose for one dungeon's own enemies.
struct KeptLineUp {
  std::array<int, kPartySize> party{};
  int stage = -1;  // none kept
};

// The party the player fields: its usual four, or the line-up it kept for a
// dungeon when the usual four do not clear that dungeon at least half the
// time and the line-up does. `clearsOftenEnough(party, stage)` judges.
std::array<int, kPartySize> FieldedParty(
    const std::array<int, kPartySize>& usual, const KeptLineUp& kept,
    const std::function<bool(const std::array<int, kPartySize>&, int)>& clearsOftenEnough);

// Plays one campaign from a new game with the random numbers derived from
// `seed`.
CampaignResult RunCampaign(AutoplayGame& game, std::uint32_t seed, const CampaignSettings& settings = {},
                           const PersonTime& person = {});

// A seed for the n-th use of a base seed, spread so that nearby bases and
// uses give unrelated random sequences.
std::uint32_t DeriveSeed(std::uint32_t base, std::uint32_t use);
