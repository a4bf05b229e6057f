// Fuzzes a message window playing a script: the bytes are parsed as a script
// (see script_lines.h), and the window then plays event 0 for a few dozen
// frames in the headless kit with input drawn from a generator seeded by the
// bytes, against a face table, backgrounds and option boxes that include the
// awkward cases (no options, a box shorter inside than its option count,
// targets outside the events).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "message/message_window.h"
#include "message/script_parser.h"
#include "platform/kit.h"
#include "platform/kit_testing.h"
#include "script_lines.h"

namespace {

constexpr int kFrames = 24;
constexpr int kSpace = 0x39;

struct Fixtures {
  int image = -1;
  CWindowBox roomy{100, 100, 300, 80, 0, 150, 0, 1};
  CWindowBox cramped{100, 100, 300, 22, 0, 150, 0, 1};
  CWindowBox empty{100, 100, 300, 20, 0, 150, 0, 1};
  COption toFirst{"first", 1};
  COption toSecond{"second", 2};
  COption toDirect{"direct", -2};
  COption toNowhere{"nowhere", 1000};
  COption none{"none", 0};
};

Fixtures* fixtures = nullptr;

void EndKitAtExit() { kit::EndKit(); }

}  // namespace

// fontconfig keeps its configuration until the process ends; that is not a
// leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kit::testing::UseHeadless(true);
  if (kit::InitKit() == -1) std::abort();
  static Fixtures shared;
  fixtures = &shared;
  // One picture serves as face, background and script picture.
  kit::ClearScreen();
  kit::DrawRect(0, 0, 640, 480, kit::MakeColour(200, 30, 30), 1);
  const std::string picture = (std::filesystem::temp_directory_path() / "velmaria-fuzz-picture.png").string();
  if (!kit::testing::SaveBackBufferPng(picture)) std::abort();
  fixtures->image = kit::LoadImage(picture.c_str(), 0);
  std::filesystem::remove(picture);
  if (fixtures->image <= 0) std::abort();

  // The font libraries set up their caches on the first text they draw; do
  // that here, so the leak check of the first input does not take it for a leak.
  CMessageWindow warmUp;
  warmUp.Initialise("", 640, 480);
  warmUp.ShowLines("Velmaria", "\x83\x94\x83\x46\x83\x8b", "\xff\x81");
  kit::ClearScreen();
  warmUp.Update();
  kit::PresentFrame();
  std::atexit(EndKitAtExit);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ResetSharedMessageState();
  Fixtures& f = *fixtures;
  CMessageWindow window;
  window.faces = {{f.image, 0}, {f.image, 1}, {0, 2}};
  window.backgrounds = {0, f.image};
  window.optionBoxes = {
      COptionBox{&f.roomy, {&f.toFirst, &f.toSecond}},
      COptionBox{&f.roomy, {}},
      COptionBox{&f.cramped, {&f.toFirst, &f.toDirect, &f.toNowhere}},
      COptionBox{nullptr, {&f.toFirst}},
      COptionBox{&f.empty, {&f.none, nullptr}},
  };
  window.Initialise("", 640, 480);
  ParseScriptLines(ScriptLines(data, size), window);

  std::seed_seq seed(data, data + size);
  std::mt19937 random(seed);
  window.fadeMode = static_cast<int>(random() % 3) - (random() % 8 == 0 ? 5 : 0);
  window.advanceInput = static_cast<int>(random() % 3) - 1;
  window.advanceButton = static_cast<int>(random() % 2);
  window.centreText = random() % 2 == 0;
  window.stretchFace = random() % 2 == 0;
  window.state = 0;

  kit::testing::InputState& input = kit::testing::HeadlessInput();
  for (int frame = 0; frame < kFrames; ++frame) {
    input.keys[kSpace] = random() % 2;
    input.mouseButtons = static_cast<int>(random() % 4);
    input.mouseX = static_cast<int>(random() % 500);
    input.mouseY = static_cast<int>(random() % 300);
    if (random() % 16 == 0) SharedMessageState().sharedPageIndex = static_cast<int>(random() % 5) - 1;
    kit::ClearScreen();
    window.Update();
    // Carrying the draws out is slow; once an input is enough to put the
    // kit's raster code through the window's rectangles and texts.
    if (frame == kFrames - 1) kit::PresentFrame();
  }
  return 0;
}
