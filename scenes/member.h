// One companion the player owns: an entry of the roster.
#pragma once

struct CMember {
  bool inParty = false;
  int charaIndex = 0;  // position in the character table
  int rarity = 0;      // star count, copied when the entry is made
};
