// The program's start-up and frame loop.
#pragma once

struct GameState;
struct SceneTable;

// Configures the kit, loads everything that lives for the whole run, reads
// the save file and runs the frame loop until the window is closed. Returns
// 0 after a normal end, -1 when the kit could not start, 1 when the game
// data was refused.
int RunGame(GameState& state);

// One frame: clear, sample the input, run the current scene, present.
void RunFrame(GameState& state, SceneTable& scenes);
