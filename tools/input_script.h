// The headless runner's input scripts: which keys and buttons go down and up
// on which frame, one event a line.
//
//   # a comment
//   12 press Z          Z down on frame 12, up on frame 13
//   40 down Down        the Down arrow goes down on frame 40 ...
//   45 up Down          ... and up on frame 45
//   60 hold X 5         X down for frames 60 to 64
//   80 mouse 320 240    the pointer moves to (320, 240)
//   81 click left       the left button down on frame 81, up on 82
//
// Keys are named (Z, X, C, Up, Down, Left, Right, Space, Return, Escape,
// LShift, RShift, LCtrl, Tab, A to Z, 0 to 9, F1 to F12) or given as
// DirectInput scan codes (0x2C). Frames count from 0, the first frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit_testing.h"

struct InputEvent {
  std::uint64_t frame = 0;
  enum class Kind { KeyDown, KeyUp, ButtonDown, ButtonUp, MouseMove } kind = Kind::KeyDown;
  int code = 0;  // scan code, or mouse button bit
  int x = 0, y = 0;
};

struct InputScriptParse {
  std::vector<InputEvent> events;  // in frame order
  std::string error;               // "line N: ..." when the script is wrong
};

InputScriptParse ParseInputScript(const std::string& text);

// The DirectInput scan code of a key name, or -1.
int ScanCodeOfKeyName(const std::string& name);

// Applies the events of one frame to the scripted devices.
class InputScriptPlayer {
 public:
  explicit InputScriptPlayer(std::vector<InputEvent> events) : events_(std::move(events)) {}
  void ApplyUpTo(std::uint64_t frame, kit::testing::InputState& input);

 private:
  std::vector<InputEvent> events_;
  std::size_t next_ = 0;
};
