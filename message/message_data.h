// The records a message window plays: events made of pages, the pictures and
// option boxes pages show, and the face table. A script's parser makes the
// events and pages (script_parser.h); the window owns them by value, and the
// boxes and pictures the script makes live on the heap for the life of the
// window (CMessageWindow::scriptBoxes, scriptGraphics).
#pragma once

#include <string>
#include <vector>

#include "message/window_box.h"

// One entry of a window's face table: pages name a face by faceId.
struct CFace {
  int image = 0;
  int faceId = 0;
};

// A picture shown over the pages of an event. An image of -1 is a clear
// marker: it removes every picture shown so far.
struct CGraphic {
  int image = 0;
  int x = 0;
  int y = 0;
  int alpha = 255;
};

// One page of an event.
struct CMessageData {
  int faceId = -1;                  // -1: no face box on this page
  std::vector<std::string> lines;   // CP932 bytes, top to bottom
  CWindowBox* box = nullptr;        // the box the lines are drawn in
  std::vector<CGraphic*> graphics;  // take effect when the page is first shown
  int backgroundIndex = -1;         // into backgrounds; -1 keep, 0 none
  int optionBoxIndex = -1;          // into optionBoxes; -1 none
};

// One event of a script, addressed by its position in the window's list.
struct CEvent {
  int id = 0;  // the number after "<event>"; kept, nothing depends on it
  std::vector<CMessageData> pages;
};

// One answer of an option box: clicking it starts the event at `target`
// (0 stands for no choice and never starts anything).
struct COption {
  std::string text;
  int target = 0;
};

// A box of options, answered with the mouse on an event's last page. The
// box and the options belong to whoever filled the window's option table.
struct COptionBox {
  CWindowBox* box = nullptr;
  std::vector<COption*> options;
};
