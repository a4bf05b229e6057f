// The scene objects the frame loop dispatches to, one per scene number. The
// loop does not own them; the start-up (or a test) does.
#pragma once

#include "app/game_scene.h"

class CBattleMain;

// The dungeon selection as the loop drives it: the loop asks every frame
// whether a row was confirmed, and hands over to the battle itself.
class IDungeonChooser {
 public:
  virtual ~IDungeonChooser() = default;
  // 1 when a row was confirmed this frame, else 0.
  virtual int Choose() = 0;
  virtual void Draw() = 0;
  // The confirmed row: 1 to 5 for the stages, 6 for the endless corridor.
  virtual int ChosenRow() const = 0;
};

struct SceneTable {
  CGameScene* home = nullptr;
  IDungeonChooser* dungeonSelect = nullptr;
  CGameScene* recruitment = nullptr;
  CBattleMain* battle = nullptr;
  CGameScene* title = nullptr;
};
