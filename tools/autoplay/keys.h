// Enters a command through the battle's own menus, one key a frame, the way
// a player does: the cursor to "たたかう" or "スペル", through the spell list
// to the spell, then across the target row to the target, and Z.
#pragma once

#include "tools/autoplay/policy.h"

class CBattleMain;

// The key to press in the coming frame to bring the battle's command entry
// closer to `command` for the member being asked (0: none). It reads the
// phase and the cursors as the previous frame left them. A wrong list or a
// wrong spell is backed out of with X.
int NextCommandKey(const CBattleMain& battle, const BattleCommand& command);

// Presses keys on the headless kit's keyboard for a battle: one key down per
// frame at most, and a key wanted twice running is let up for a frame in
// between, since the battle acts on a key only in the frame it goes down.
class KeyPresser {
 public:
  // Puts `key` (0: none) down for the coming frame and every other key of
  // the battle up. Returns the key that went down (0 when `key` was down in
  // the last frame and has to be let up first).
  int Press(int key);
  // Lets every key up.
  void ReleaseAll();

 private:
  int lastKey_ = 0;
};
