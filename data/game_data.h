// The two loading steps of start-up that read the master data. Between them
// the start-up loads the spell icons and fonts, and the sound comes after the
// battle's data.
#pragma once

#include "data/spell_data.h"
#include "data/stage_data.h"

struct GameState;

// The character table from "file/charaData.csv", then the enemy table from
// "file/enemyData.csv", with their pictures.
void LoadCharacterTables(GameState& state);

// What the battle reads at start-up, in this order: the spell table, the
// effect animations into `sprites`, the five stages, then the corridor's tiers
// into `tiers`. Needs the enemy table. The battle scene owns `sprites` and
// `tiers`.
void LoadBattleData(GameState& state, SpriteList& sprites, EndlessTiers& tiers);
