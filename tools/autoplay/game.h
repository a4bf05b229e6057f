// The game as the auto-player sees it: the headless kit started in a game
// folder, the data loaded and checked as start-up does, the one battle scene
// and the one recruitment scene, and the frame loop's frame for each of them.
// Sorties and recruitment draws run through the real scenes, frame by
// frame, with keys pressed on the headless keyboard; nothing is drawn.
//
// One object a process: it starts the kit in its constructor and ends it in
// its destructor.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "app/scene_table.h"
#include "tools/autoplay/keys.h"
#include "tools/autoplay/policy.h"

class CALPHA;
class CBattleMain;

// How one sortie went.
struct SortieResult {
  bool cleared = false;      // a stage cleared (never for the corridor)
  int wins = 0;              // waves won
  int waveCount = 0;         // waves of the stage; 0 for the corridor
  std::uint64_t frames = 0;  // battle frames, from the first to the hand-back
  bool stalled = false;      // still running at the frame limit, or stuck in a menu
  // The player's share of those frames: the commands entered, the keys
  // pressed for them, and the frames the command entry was waiting on a key
  // (one a frame here; a person takes longer, see PersonSeconds).
  int commands = 0;
  int keyPresses = 0;
  std::uint64_t entryFrames = 0;
};

class AutoplayGame {
 public:
  // Starts the headless kit in the current working directory (it must hold
  // the game's file/ folder) and loads the game data. With `drawFrames`
  // false the kit records and draws nothing, which is what makes sorties
  // fast.
  explicit AutoplayGame(bool drawFrames = false);
  ~AutoplayGame();
  AutoplayGame(const AutoplayGame&) = delete;
  AutoplayGame& operator=(const AutoplayGame&) = delete;

  // Empty when the data is fit to play; otherwise what is wrong with it.
  const std::vector<std::string>& Problems() const { return problems_; }

  // One sortie into stage 0 to 4 (or CBattleMain::kEndlessStage) with these
  // character indices, the random numbers seeded with `seed`. Pays the
  // reward and raises the best streak as the game does. A sortie still
  // running after `frameLimit` frames is stopped and counted as stalled.
  SortieResult RunSortie(int stageIndex, const std::array<int, kPartySize>& party, AutoplayPolicy policy,
                         std::uint32_t seed, std::uint64_t frameLimit = kDefaultFrameLimit);

  // Pays for one recruitment draw in the recruitment scene, waits through
  // its flash and leaves the result screen; the companion joins the roster
  // by the scene's own rules. False (and nothing happens) with too little
  // gold. Uses the random numbers as they stand.
  bool RecruitOnce();

  int StageCount() const;
  // The stage's name as UTF-8.
  std::string StageName(int stageIndex) const;

  GameState& State() { return state_; }
  const CBattleMain& Battle() const { return *battle_; }

  // Ten hours of frames: a corridor sortie that long is taken as endless.
  static constexpr std::uint64_t kDefaultFrameLimit = 60ull * 60 * 60 * 10;

 private:
  // One frame of the frame loop with this key (0: none) going down; returns
  // the key that went down.
  int Frame(int key);

  GameState state_;
  std::unique_ptr<CBattleMain> battle_;
  std::unique_ptr<CALPHA> recruitment_;
  SceneTable scenes_;
  std::vector<std::string> problems_;
  bool started_ = false;
  KeyPresser keys_;
};
