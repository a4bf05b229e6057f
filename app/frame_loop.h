// The program's start-up and frame loop.
#pragma once

#include <functional>

struct GameState;
struct SceneTable;

// Called once the scenes exist, just before the first frame; the table and
// its scenes live until RunGame returns. Tools look into the scenes with it.
using ScenesReadyHook = std::function<void(const SceneTable& scenes)>;

// Configures the kit, loads everything that lives for the whole run, reads
// the save file and runs the frame loop until the window is closed. Returns
// 0 after a normal end, -1 when the kit could not start, 1 when the game
// data was refused.
int RunGame(GameState& state, const ScenesReadyHook& scenesReady = nullptr);

// One frame: clear, sample the input, run the current scene, present.
void RunFrame(GameState& state, SceneTable& scenes);
