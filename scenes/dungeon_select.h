// CKENBURO: the dungeon selection, reached with "出撃" from the home menu.
// It lists the dungeons of the stage table and, below them, the endless
// corridor with the best win streak. Z sends the party into battle (the
// frame loop does the hand-over), X goes back home.
//
// The start-up makes the one selection object; it keeps the highlighted row
// between visits, so the next sortie starts from the row used last.
#pragma once

#include "app/game_scene.h"
#include "app/scene_table.h"

struct GameState;

class CKENBURO : public CGameScene, public IDungeonChooser {
 public:
  explicit CKENBURO(GameState& state);

  // The input step; 1 when the player confirmed a row this frame.
  int Choose() override;
  void Draw() override;
  // The confirmed row as the hand-over reads it: 1 to 5 for the stages, 6
  // for the endless corridor (whatever the number of dungeon rows).
  int ChosenRow() const override;

  // The highlighted row, from 1: the dungeons in stage-table order, then the
  // endless corridor. 0 before the first visit.
  int row = 0;

 private:
  // The dungeons listed: the stage table, at most five (the endless row's
  // place and its hand-over number 6 follow the fifth).
  int DungeonRows() const;

  GameState& state_;
};
