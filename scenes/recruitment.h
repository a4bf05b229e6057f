// CALPHA: recruitment, reached with "募集" from the home menu. The player
// pays 100 gold for a random companion: a star rarity is drawn with fixed
// weights, then a character of that rarity. A white flash with the
// companion's silhouette leads to the result screen, and the companion joins
// the roster (at most four copies of one character).
//
// The start-up makes the one recruitment object; it keeps its state between
// visits, so a draw left half-way goes on at the next visit.
#pragma once

#include <array>

#include "app/game_scene.h"
#include "message/message_window.h"

struct CharactorData;
struct GameState;

constexpr int kRecruitPrice = 100;
constexpr int kMaxCopiesPerCharacter = 4;
// Star rarities 1 to 5 are drawn with these weights out of 100.
constexpr std::array<int, 5> kRarityWeights{50, 30, 10, 8, 2};
// Frames from the paid draw to the result screen.
constexpr int kDrawFrames = 90;

class CALPHA : public CGameScene {
 public:
  // Needs the kit running: it makes its own font and windows.
  explicit CALPHA(GameState& state);

  void Update() override;

  // Draws a companion: a rarity by the weights, then one of the characters
  // of that rarity with equal chance. Returns its character index, or -1
  // when the character table is empty.
  int DrawCompanion();

  enum State : int { kAsking = 0, kDrawing = 1, kResult = 2 };

  int choice = 0;  // 0 "はい", 1 "いいえ"
  int state = kAsking;
  int timer = 0;       // frames left of the flash
  int drawnIndex = 0;  // character index of the companion drawn last
  int moneyFont = -1;
  CMessageWindow answerWindow;
  CMessageWindow questionWindow;
  CMessageWindow resultWindow;

 private:
  void UpdateAsking();
  void UpdateDrawing();
  void DrawAsking() const;
  void DrawFlash() const;
  void DrawResult() const;
  // The record of drawnIndex; null when it names no character.
  const CharactorData* DrawnCharacter() const;

  GameState& game_;
};
