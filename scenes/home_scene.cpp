/*
 * Runs the active screen once a frame and drops it when its return value names another mode; the
 * next screen is built on the following Update.
 */
#include "scenes/home_scene.h"

#include "app/game_state.h"
#include "audio/se_controller.h"

CSTM::CSTM(GameState& state) : state_(state), menuWindows_(std::make_unique<MenuWindows>()) {
  menu = std::make_unique<CMenu>(state_, *menuWindows_);
}

// menuWindows_ is declared after menu, so the default order of destruction would free the panels
// first.
CSTM::~CSTM() {
  // The menu refers to the panels; it goes first.
  menu.reset();
  organiser.reset();
}

void CSTM::Update() {
  if (mode == 0) {
    if (menu == nullptr) menu = std::make_unique<CMenu>(state_, *menuWindows_);
    const int next = menu->Run();
    if (next != 0) {
      CSe_Controller::Play("z");
      mode = next;
      menu.reset();
    }
  } else if (mode == 1) {
    if (organiser == nullptr) organiser = std::make_unique<COrganize>(state_);
    const int next = organiser->Run();
    if (next != 1) {
      mode = next;
      organiser.reset();
    }
  }
}
