// The party organiser, the home scene's second mode: the roster as a paged
// grid of portraits, a detail panel for the companion under the cursor and
// the party of four along the bottom. The player adds and removes party
// members, sorts the roster, views a companion's full picture, and leaves
// only with a full party. The home scene owns the open organiser and makes a
// new one each time it opens.
//
// The party operations below keep the roster's in-party flags and the four
// party slots together; the roster and the slots live in the game state.
#pragma once

#include "app/game_state.h"
#include "message/message_window.h"
#include "scenes/command_menu.h"

// A screen of the home scene's organiser mode, run once a frame.
class IOrganize {
 public:
  virtual ~IOrganize() = default;
  // 1 while the organiser stays open, 0 to go back to the command menu.
  virtual int Run() = 0;
};

class COrganize : public IOrganize {
 public:
  static constexpr int columns = 4;
  static constexpr int rows = 6;
  static constexpr int cellSize = 64;
  static constexpr int kCellsPerPage = columns * rows;

  // The first organiser of a run also makes the first-time roster (the first
  // four characters, all in the party). Every organiser starts with the
  // roster in character order, on page 0 with the cursor in the first cell.
  explicit COrganize(GameState& state);
  int Run() override;

  int zoom = -1;  // roster position whose full picture is shown, or -1
  int page = 0;
  int lastPage = 0;
  int cursor = 0;  // cell of the page, row by row
  int result = 1;
  HoldCounters keyHold = BlockedHoldCounters();
  CMessageWindow detailWindow;

 private:
  bool Pressed(int scanCode) const { return keyHold[static_cast<std::size_t>(scanCode)] == 1; }
  int Position() const { return kCellsPerPage * page + cursor; }
  int RosterSize() const { return static_cast<int>(state_.roster.size()); }
  void RunInput();
  void RunNormalInput();
  void Draw();
  void DrawDetail() const;
  void DrawGrid() const;
  void DrawPartyRow() const;
  void DrawHints() const;

  GameState& state_;
};

// Puts roster entry `position` into the party: into the first empty slot,
// or, with a full party, in place of the companion in the last slot. 0 when
// done; -1 when nothing changed (no such entry, or the last slot's companion
// has no in-party roster entry, which is reported on screen).
int AddToParty(GameState& state, int position);
// Takes roster entry `position` out of the party and moves the later slots
// forward; with -1, the companion in the last filled slot leaves. 0 when
// done or when there was nothing to remove; -1 when nothing changed because
// the last slot's companion has no in-party roster entry (reported on
// screen).
int RemoveFromParty(GameState& state, int position);
// The first roster position holding charaIndex with its in-party flag set,
// or -1.
int FindPartyMember(const GameState& state, int charaIndex);

// Roster orders for sorting: ascending character index, ascending rarity.
bool ByCharaIndex(const CMember& a, const CMember& b);
bool ByRarity(const CMember& a, const CMember& b);
// Sorts the roster; entries of equal key keep their order. The party slots
// are left alone.
void SortRoster(GameState& state, bool (*order)(const CMember&, const CMember&));
