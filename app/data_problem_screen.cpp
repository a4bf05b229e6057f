/*
 * Echoes the message line by line to the console, then redraws it every frame until the window
 * closes or a leave key is freshly pressed. Keys are read straight from the kit, as the frame
 * loop's hold counters are not sampled here.
 */
#include "app/data_problem_screen.h"

#include <array>
#include <string_view>
#include <vector>

#include "platform/kit.h"

namespace {

constexpr int kLeft = 16;
constexpr int kTop = 12;
// A heading, 20 problem lines and the closing count make 22 lines, the last starting at 12 + 21 *
// 19 = 411.
constexpr int kLineHeight = 19;
constexpr int kFooterY = kit::kScreenHeight - 28;
// Keys that leave the screen (DirectInput scan codes): Z, X, Return, Escape.
constexpr std::array<int, 4> kLeaveKeys = {0x2C, 0x2D, 0x1C, 0x01};

// The text after the last '\n' is kept even when empty: "a\n" gives "a" and "", and an empty
// message gives one empty line.
std::vector<std::string> SplitLines(const std::string& message) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = message.find('\n', start);
    lines.push_back(message.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

bool AnyLeaveKeyDown() {
  std::array<char, 256> keys{};
  kit::GetKeyStates(keys.data());
  for (int key : kLeaveKeys) {
    if (keys[static_cast<std::size_t>(key)] != 0) return true;
  }
  return false;
}

}  // namespace

void ShowDataProblems(const std::string& message, int font) {
  const std::vector<std::string> lines = SplitLines(message);
  for (const std::string& line : lines) kit::WriteConsoleLine(line.c_str());

  const kit::Colour heading = kit::MakeColour(255, 200, 120);
  const kit::Colour text = kit::MakeColour(255, 255, 255);
  const kit::Colour footer = kit::MakeColour(170, 170, 170);
  // A key already held when the screen appears does not leave it at once.
  bool keyReleased = !AnyLeaveKeyDown();
  while (kit::PumpMessages() == 0) {
    const bool keyDown = AnyLeaveKeyDown();
    if (keyDown && keyReleased) break;
    // Stays true once all four keys were up in one frame; until then, pressing X while Z is still
    // held does not leave.
    keyReleased = keyReleased || !keyDown;

    kit::ClearScreen();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      kit::DrawTextWithFont(kLeft, kTop + kLineHeight * static_cast<int>(i), lines[i].c_str(),
                            i == 0 ? heading : text, font);
    }
    kit::DrawTextWithFont(kLeft, kFooterY, "Z, X or closing the window quits.", footer, font);
    kit::PresentFrame();
  }
}
