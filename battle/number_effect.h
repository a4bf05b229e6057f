// A floating number: an amount that rises from a combatant and falls away.
#pragma once

struct CNumberEffect {
  float x = 0.0f;  // top-left corner of the drawn number
  float y = 0.0f;
  float vx = 0.0f;
  float vy = -4.0f;
  int value = 0;
  int age = 0;
  bool alive = true;
  int kind = 0;  // 0 plain, 1 critical, 2 effective
};
