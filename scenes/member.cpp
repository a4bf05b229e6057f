/*
 * Builds roster entries from the character table; lookups share one range check, so an index such
 * as the -1 of an empty party slot finds no record.
 */
#include "scenes/member.h"

#include "app/game_state.h"

bool IsCharacterIndex(const GameState& state, int charaIndex) {
  return charaIndex >= 0 && charaIndex < static_cast<int>(state.characters.size());
}

const CharactorData* FindCharacter(const GameState& state, int charaIndex) {
  if (!IsCharacterIndex(state, charaIndex)) return nullptr;
  return state.characters[static_cast<std::size_t>(charaIndex)].get();
}

CMember MakeMember(const GameState& state, int charaIndex, bool inParty) {
  CMember member;
  member.inParty = inParty;
  member.charaIndex = charaIndex;
  // An index outside the table keeps rarity 0 instead of reading past it.
  if (IsCharacterIndex(state, charaIndex)) {
    member.rarity = state.characters[static_cast<std::size_t>(charaIndex)]->rarity;
  }
  return member;
}

void SetUpFirstRoster(GameState& state) {
  state.roster.clear();
  for (int i = 0; i < kPartySize; ++i) {
    state.roster.push_back(MakeMember(state, i, true));
    // Party slots hold character indices, not roster positions; only in this fresh roster are the
    // two equal.
    state.party[static_cast<std::size_t>(i)] = i;
  }
  state.firstRosterMade = true;
}
