// A headless kit in a fresh temporary working folder with a fresh game
// state, for driving the title and home scenes frame by frame. The shared
// fonts are made as the start-up makes them, and the sound effects the
// scenes play are registered with clips the test can tell apart in the
// kit's recorded output.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "platform/kit_testing.h"
#include "tests/support/draw_trace.h"
#include "tests/support/headless_session.h"
#include "tests/support/sound_probe.h"
#include "tests/support/test_pictures.h"

using test_support::CentreX;
using test_support::CentreY;
using test_support::Only;
using test_support::Texts;

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a plain-coloured PNG (UTF-8 path below the working folder, its
  // folders made as needed) and returns the kit's handle for it.
  static int LoadPicture(const std::string& utf8Path, int width, int height,
                         std::uint32_t argb = test_support::kPlainGrey);
  static void WritePicture(const std::string& utf8Path, int width, int height,
                           std::uint32_t argb = test_support::kPlainGrey);

  // The sound effects started since the last call, by name in the order
  // "z", "key", "x", "gatya", "get"; every effect is stopped afterwards.
  std::vector<std::string> Heard() { return sounds_.Heard(); }

  // The draw calls since the last ClearScreen, without the clear itself.
  static test_support::Trace Trace() { return test_support::TraceSinceClear(); }

  // Sets the shared hold counters as the frame loop would on a frame where
  // exactly these keys were first pressed (every other counter 0).
  void Press(const std::vector<int>& keys);

  GameState state_;

 private:
  std::optional<test_support::HeadlessSession> session_;
  test_support::SoundProbe sounds_;
};

constexpr kit::Colour kWhite = 0xFFFFFF;
constexpr kit::Colour kCyan = 0x00FFFF;
constexpr kit::Colour kBlue = 0x0000FF;
