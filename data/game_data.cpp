/*
 * Fills the game state from the data files; enemies come before stages and tiers, whose rows name
 * them by key.
 */
#include "data/game_data.h"

#include "app/game_state.h"

void LoadCharacterTables(GameState& state) {
  LoadCharacters(state.characters);
  LoadEnemies(state.enemies);
}

void LoadBattleData(GameState& state, SpriteList& sprites, EndlessTiers& tiers) {
  LoadSpells(state.spellTable);
  LoadSprites(sprites);
  LoadStages(state.stageTable, state.enemies);
  LoadEndlessTiers(tiers, state.enemies);
}
