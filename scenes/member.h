// One companion the player owns: an entry of the roster.
#pragma once

struct CharactorData;
struct GameState;

struct CMember {
  bool inParty = false;
  int charaIndex = 0;  // position in the character table
  int rarity = 0;      // star count, copied when the entry is made
};

// An entry for the character with the character's rarity.
CMember MakeMember(const GameState& state, int charaIndex, bool inParty);

// The roster of a new game: the first four characters, all in the party.
// Marks the state so that the organiser does not make it a second time.
void SetUpFirstRoster(GameState& state);

// Whether charaIndex names a record of the character table.
bool IsCharacterIndex(const GameState& state, int charaIndex);

// The record charaIndex names, or nullptr when it names none.
const CharactorData* FindCharacter(const GameState& state, int charaIndex);
