// The per-frame input sampling into the shared hold counters: a counter
// counts the frames its key or button has been down, and is 0 while it is up.
#pragma once

struct GameState;

void SampleKeyboard(GameState& state);
void SampleMouseButtons(GameState& state);
