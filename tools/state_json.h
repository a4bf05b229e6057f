// The shared game state as JSON, for the headless runner's state dumps.
#pragma once

#include <string>

struct GameState;
class CBattleMain;

// Scene, gold, best streak, party, roster and table sizes; while a battle
// runs (scene 3, with its scene object given) also a "battle" object: its
// phase, wins, stage and every combatant, names in UTF-8.
std::string GameStateToJson(const GameState& state, unsigned long long framesRun,
                            const CBattleMain* battle = nullptr);
