/*
 * Defaults both members where CStage is complete, so stageTable can delete its stages.
 */
#include "app/game_state.h"

#include "data/stage_data.h"

GameState::GameState() = default;
GameState::~GameState() = default;
