// CTitle: the title scene. It plays a short intro (a fading logo, two
// falling swords, a white flash), then loops the eleven-frame title
// animation under "PUSH ANY KEY"; a new key press leads to the home scene.
// A press during the intro skips it.
//
// Its constructor loads the title pictures into the shared state: frame 0 of
// the animation is also the backdrop of every home screen. The start-up makes
// the one title object; it lives for the whole run.
#pragma once

#include "app/game_scene.h"

struct GameState;

class CTitle : public CGameScene {
 public:
  explicit CTitle(GameState& state);

  void Update() override;

  int tick = 0;        // frame number of the title run
  int anyKeyHold = 0;  // consecutive frames with some input down

 private:
  GameState& state_;
};

// The backdrop of the home screens: the first title frame, centred and
// translucent.
void DrawTitleBackdrop(const GameState& state);
