// CSTM, the home scene: the player's place between sorties. It has two modes,
// the command menu and the party organiser, and owns whichever of the two
// screens is active, making it afresh each time its mode changes. One home
// scene exists for the whole run; the frame loop calls only its Update.
#pragma once

#include <memory>

#include "app/game_scene.h"
#include "scenes/command_menu.h"
#include "scenes/organiser.h"

struct GameState;

class CSTM : public CGameScene {
 public:
  // Makes the first command menu at once.
  explicit CSTM(GameState& state);
  ~CSTM() override;

  void Update() override;

  int mode = 0;  // 0 command menu, 1 organiser
  std::unique_ptr<CMenu> menu;
  std::unique_ptr<COrganize> organiser;

 private:
  GameState& state_;
  // The menu's nine panels, kept for the whole run and set up again by
  // every new menu.
  std::unique_ptr<MenuWindows> menuWindows_;
};
