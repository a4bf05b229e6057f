// A headless kit in a fresh temporary working folder with a fresh game
// state, for driving the title and home scenes frame by frame. The shared
// fonts are made as the start-up makes them, and the sound effects the
// scenes play are registered with clips the test can tell apart in the
// kit's recorded output.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "platform/kit_testing.h"

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a plain-coloured PNG (UTF-8 path below the working folder, its
  // folders made as needed) and returns the kit's handle for it.
  static int LoadPicture(const std::string& utf8Path, int width, int height,
                         std::uint32_t argb = 0xFF808080u);
  static void WritePicture(const std::string& utf8Path, int width, int height,
                           std::uint32_t argb = 0xFF808080u);

  // The sound effects started since the last call, by name in the order
  // "z", "key", "x", "gatya", "get"; every effect is stopped afterwards.
  std::vector<std::string> Heard();

  // The draw calls since the last ClearScreen, without the clear itself.
  static std::vector<kit::testing::DrawTraceEntry> Trace();
  static std::vector<kit::testing::DrawTraceEntry> Only(
      const std::vector<kit::testing::DrawTraceEntry>& trace, kit::testing::DrawKind kind);
  // The texts of a trace, in order.
  static std::vector<std::string> Texts(const std::vector<kit::testing::DrawTraceEntry>& trace);

  // Sets the shared hold counters as the frame loop would on a frame where
  // exactly these keys were first pressed (every other counter 0).
  void Press(const std::vector<int>& keys);

  GameState state_;

 private:
  std::filesystem::path folder_;
  std::filesystem::path previous_;
  std::vector<int> effectHandles_;
};

// A centred picture's centre as the kit placed it.
inline int CentreX(const kit::testing::DrawTraceEntry& entry) { return (entry.x1 + entry.x2) / 2; }
inline int CentreY(const kit::testing::DrawTraceEntry& entry) { return (entry.y1 + entry.y2) / 2; }

constexpr kit::Colour kWhite = 0xFFFFFF;
constexpr kit::Colour kCyan = 0x00FFFF;
constexpr kit::Colour kBlue = 0x0000FF;
