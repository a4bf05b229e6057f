// The game's shared state: progress, master tables, shared pictures and
// fonts, and the per-frame input counters. One instance lives for the whole
// run (the entry point owns it); tests build a fresh one.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "data/charactor_data.h"
#include "data/spell_data.h"
#include "scenes/member.h"

class CStage;

// Scene numbers the frame loop dispatches on.
enum SceneNumber : int {
  kSceneHome = 0,
  kSceneDungeonSelect = 1,
  kSceneRecruitment = 2,
  kSceneBattle = 3,
  kSceneTitle = 5,
};

// DirectInput scan codes of the keys the game reads.
constexpr int kKeyZ = 0x2C;
constexpr int kKeyX = 0x2D;
constexpr int kKeyC = 0x2E;
constexpr int kKey1 = 0x02;
constexpr int kKey2 = 0x03;
constexpr int kKeyLeftShift = 0x2A;
constexpr int kKeyUp = 0xC8;
constexpr int kKeyDown = 0xD0;
constexpr int kKeyLeft = 0xCB;
constexpr int kKeyRight = 0xCD;

constexpr int kStartMoney = 400;
constexpr int kPartySize = 4;
constexpr int kMusicSlots = 10;

struct GameState {
  GameState();
  ~GameState();
  GameState(const GameState&) = delete;
  GameState& operator=(const GameState&) = delete;

  // Progress.
  int sceneId = kSceneTitle;
  int money = kStartMoney;
  int bestStreak = 0;
  std::vector<CMember> roster;
  std::array<int, kPartySize> party{0, 1, 2, 3};
  // Set once the first-time roster has been made, so it is made once a run.
  bool firstRosterMade = false;
  // The "save.dat" found at start-up was not loaded and could not be moved
  // aside: no save may replace it until it has been.
  bool keepUnloadedSave = false;
  // What the home menu's description line says the first time the menu
  // appears (a save file that could not be loaded), in place of the
  // command's description; two lines, empty when there is nothing to say.
  std::array<std::string, 2> homeNotice;

  // Master tables, built at start-up and never changed afterwards.
  std::vector<std::unique_ptr<CharactorData>> characters;
  std::vector<std::unique_ptr<CharactorData>> enemies;
  std::vector<std::unique_ptr<CSpell>> spellTable;
  std::vector<std::unique_ptr<CStage>> stageTable;

  // Shared pictures and fonts (-1 when a load failed).
  std::array<int, 10> spellIcons{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int font14 = -1, font20 = -1, font22 = -1, font24 = -1, font32 = -1;
  int battleFont18 = -1, battleFont22 = -1, battleFont28 = -1, battleFont36 = -1;
  int titleLogo = -1;
  std::array<int, 11> titleFrames{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int sordImage1 = -1, sordImage2 = -1;

  // The music table: slots 0 to 2 hold the three tracks, the rest stay 0.
  std::array<int, kMusicSlots> bgmHandles{};

  // Input, sampled at the start of every frame.
  std::array<int, 256> keyHoldCount{};
  int mouseLeftHold = 0;
  int mouseRightHold = 0;
};
