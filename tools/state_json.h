// The shared game state as JSON, for the headless runner's end-of-run dump.
#pragma once

#include <string>

struct GameState;

std::string GameStateToJson(const GameState& state, unsigned long long framesRun);
