// The home scene's command menu: four command buttons ("編成", "出撃",
// "募集", "セーブ"), the party of four with portraits and stats, and a line
// describing the highlighted command. The home scene owns the active menu and
// makes a new one whenever it comes back from the organiser.
#pragma once

#include <array>
#include <climits>
#include <string>

#include "app/game_state.h"
#include "message/message_window.h"

// Counters of the home screens' own keys. They start far below zero, so a
// key already down when a screen first runs (the Z that left the title, the
// X that closed the organiser) acts only once it has been released and
// pressed again.
using HoldCounters = std::array<int, 256>;
constexpr int kBlockedHold = INT_MIN / 2;
HoldCounters BlockedHoldCounters();
// Adds one to the counter of every key that is down and sets the others to 0.
void RefreshHoldCounters(HoldCounters& counters);

// A screen of the home scene's menu mode, run once a frame.
class IMenu {
 public:
  virtual ~IMenu() = default;
  // 0 to stay in the menu, 1 to open the organiser.
  virtual int Run() = 0;
};

constexpr int kMenuCommands = 4;

// The nine panels the menu draws through. They live as long as the home scene
// and every new menu sets them up again.
struct MenuWindows {
  std::array<CMessageWindow, kMenuCommands> buttons;
  std::array<CMessageWindow, kPartySize> memberPanels;
  CMessageWindow description;
};

class CMenu : public IMenu {
 public:
  // Sets up the nine panels for a fresh menu with the cursor on "編成".
  CMenu(GameState& state, MenuWindows& windows);
  int Run() override;

  // The command under the cursor: 0 編成, 1 出撃, 2 募集, 3 セーブ.
  int cursor = 0;
  HoldCounters keyHold = BlockedHoldCounters();
  std::array<std::string, kMenuCommands> labels;
  // -1 stays in the menu; 1 asks the home scene for the organiser.
  int result = -1;
  // What the description box says in place of the command's description
  // (why the last "セーブ" failed, or the start-up's notice about the save
  // file) until the cursor moves or another command is chosen; two lines,
  // empty when the description is shown.
  std::array<std::string, 2> notice;

 private:
  bool Pressed(int scanCode) const { return keyHold[static_cast<std::size_t>(scanCode)] == 1; }
  void RunInput();
  void Confirm();
  void Draw();
  void DrawPartyMember(int slot, const CWindowBox& panel) const;

  GameState& state_;
  MenuWindows& windows_;
};

// The backdrop of every home screen: the first title frame, faint, centred.
void DrawHomeBackdrop(const GameState& state);
