/*
 * Parses an input script into a list of key, button and pointer events, then plays that list into
 * the scripted input state. The parser works line by line, splits press, hold and click into a
 * down and an up event, and sorts everything by frame at the end. The player depends on that
 * order, since it walks the list once and stops at the first event still ahead. The first bad line
 * ends the parse with an error and no events.
 */
#include "tools/input_script.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

namespace {

const std::map<std::string, int>& NamedKeys() {
  // Built on the first call and shared afterwards. The names are lower case, so a lookup has to
  // lower its text first.
  static const std::map<std::string, int> keys = [] {
    std::map<std::string, int> table{
        {"escape", 0x01}, {"minus", 0x0C}, {"equals", 0x0D}, {"backspace", 0x0E}, {"tab", 0x0F},
        {"return", 0x1C}, {"enter", 0x1C}, {"lctrl", 0x1D}, {"lshift", 0x2A}, {"rshift", 0x36},
        {"lalt", 0x38}, {"space", 0x39}, {"rctrl", 0x9D}, {"up", 0xC8}, {"left", 0xCB},
        {"right", 0xCD}, {"down", 0xD0}, {"home", 0xC7}, {"end", 0xCF}, {"pageup", 0xC9},
        {"pagedown", 0xD1}, {"insert", 0xD2}, {"delete", 0xD3},
    };
    const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    const int starts[] = {0x10, 0x1E, 0x2C};
    for (int r = 0; r < 3; ++r) {
      // Codes run on without gaps along a letter row, so 'e', third in the first row, gets 0x10 +
      // 2 = 0x12.
      for (int i = 0; rows[r][i] != '\0'; ++i) table[std::string(1, rows[r][i])] = starts[r] + i;
    }
    // 1 to 9 take 0x02 to 0x0A; 0 follows 9 rather than preceding 1, so it is set apart.
    for (int digit = 1; digit <= 9; ++digit) table[std::to_string(digit)] = 0x01 + digit;
    table["0"] = 0x0B;
    for (int f = 1; f <= 10; ++f) {
      std::string name = "f";
      name += std::to_string(f);
      table[name] = 0x3A + f;
    }
    table["f11"] = 0x57;
    table["f12"] = 0x58;
    return table;
  }();
  return keys;
}

std::string Lower(std::string text) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// "left" and "right" are key names too; the verb decides, so click reaches this lookup and press
// finds the arrow key.
int ButtonOfName(const std::string& name) {
  const std::string lower = Lower(name);
  if (lower == "left") return kit::kMouseLeft;
  if (lower == "right") return kit::kMouseRight;
  if (lower == "middle") return kit::kMouseMiddle;
  return -1;
}

}  // namespace

int ScanCodeOfKeyName(const std::string& name) {
  if (name.size() > 2 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
    // std::stoi throws when there are no hex digits or the number overflows an int; both end as
    // -1, as does a code above 255 such as 0x1FF.
    try {
      const int code = std::stoi(name.substr(2), nullptr, 16);
      return code >= 0 && code <= 255 ? code : -1;
    } catch (...) {
      return -1;
    }
  }
  const auto found = NamedKeys().find(Lower(name));
  return found == NamedKeys().end() ? -1 : found->second;
}

InputScriptParse ParseInputScript(const std::string& text) {
  InputScriptParse result;
  std::istringstream lines(text);
  std::string line;
  int lineNumber = 0;
  auto fail = [&](const std::string& what) {
    result.error = "line " + std::to_string(lineNumber) + ": " + what;
    result.events.clear();
    return result;
  };
  while (std::getline(lines, line)) {
    ++lineNumber;
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    long long frame;
    std::string verb;
    if (!(words >> frame)) {
      // Reading a frame number also fails on a blank line or one that held only a comment, which
      // is no error. The \r covers files with Windows line ends.
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      return fail("expected a frame number");
    }
    if (frame < 0) return fail("negative frame");
    if (!(words >> verb)) return fail("expected press, down, up, hold, mouse or click");
    verb = Lower(verb);
    const auto at = static_cast<std::uint64_t>(frame);
    if (verb == "mouse") {
      int x, y;
      if (!(words >> x >> y)) return fail("mouse needs x and y");
      result.events.push_back({at, InputEvent::Kind::MouseMove, 0, x, y});
      continue;
    }
    std::string name;
    if (!(words >> name)) return fail("expected a key or button name");
    if (verb == "click") {
      const int button = ButtonOfName(name);
      if (button < 0) return fail("unknown mouse button '" + name + "'");
      result.events.push_back({at, InputEvent::Kind::ButtonDown, button, 0, 0});
      result.events.push_back({at + 1, InputEvent::Kind::ButtonUp, button, 0, 0});
      continue;
    }
    const int code = ScanCodeOfKeyName(name);
    if (code < 0) return fail("unknown key '" + name + "'");
    if (verb == "down") {
      result.events.push_back({at, InputEvent::Kind::KeyDown, code, 0, 0});
    } else if (verb == "up") {
      result.events.push_back({at, InputEvent::Kind::KeyUp, code, 0, 0});
    } else if (verb == "press" || verb == "hold") {
      long long frames = 1;
      if (verb == "hold" && !(words >> frames)) return fail("hold needs a number of frames");
      if (frames < 1) return fail("hold needs at least one frame");
      result.events.push_back({at, InputEvent::Kind::KeyDown, code, 0, 0});
      // The up event falls on the first frame after the hold: frame 60 with 5 frames gives down at
      // 60 and up at 65. A press keeps the default of 1.
      result.events.push_back({at + static_cast<std::uint64_t>(frames), InputEvent::Kind::KeyUp, code, 0, 0});
    } else {
      return fail("unknown action '" + verb + "'");
    }
  }
  // Up events are added before later lines are read, so the list can be out of order even if the
  // script is not. The sort must be stable: with a press of one key on frames 12 and 13, the first
  // press's up must stay ahead of the second's down on 13.
  std::stable_sort(result.events.begin(), result.events.end(),
                   [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
  return result;
}

void InputScriptPlayer::ApplyUpTo(std::uint64_t frame, kit::testing::InputState& input) {
  // next_ survives between calls, so each event is applied once, and a call that jumps several
  // frames catches up on all those passed. If a key's down and up both fall within one call, it
  // ends up released.
  for (; next_ < events_.size() && events_[next_].frame <= frame; ++next_) {
    const InputEvent& event = events_[next_];
    switch (event.kind) {
      case InputEvent::Kind::KeyDown: input.keys[static_cast<std::size_t>(event.code)] = 1; break;
      case InputEvent::Kind::KeyUp: input.keys[static_cast<std::size_t>(event.code)] = 0; break;
      case InputEvent::Kind::ButtonDown: input.mouseButtons |= event.code; break;
      case InputEvent::Kind::ButtonUp: input.mouseButtons &= ~event.code; break;
      case InputEvent::Kind::MouseMove:
        input.mouseX = event.x;
        input.mouseY = event.y;
        break;
    }
  }
}
