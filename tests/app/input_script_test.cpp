// The headless runner's input scripts.
#include "tools/input_script.h"

#include <gtest/gtest.h>

namespace {

// Turns script texts into timed events with ParseInputScript and plays them through
// InputScriptPlayer into an InputState. The first test parses one script with all its kinds of
// action and looks at keys and mouse at chosen frames. The second feeds faulty lines and compares
// the error text, in which lines count from 1.
TEST(InputScriptTest, KeysAndButtonsGoDownAndUpOnTheirFrames) {
  const auto parsed = ParseInputScript(
      "# title, then home\n"
      "12 press Z\n"
      "20 hold down 3   # the Down arrow\n"
      "30 down 0x2D\n"
      "31 up x\n"
      "40 mouse 320 240\n"
      "41 click left\n");
  ASSERT_EQ(parsed.error, "");
  InputScriptPlayer player(parsed.events);
  kit::testing::InputState input;
  struct Step {
    std::uint64_t frame;
    int key;
    bool down;
  } steps[] = {{11, 0x2C, false}, {12, 0x2C, true}, {13, 0x2C, false}, {20, 0xD0, true},
               {22, 0xD0, true}, {23, 0xD0, false}, {30, 0x2D, true}, {31, 0x2D, false}};
  // Frames must rise, because the same player and input carry on from step to step. "hold down 3"
  // at frame 20 covers frames 20 to 22, so the key is up at 23; a press lasts one frame.
  for (const Step& step : steps) {
    player.ApplyUpTo(step.frame, input);
    EXPECT_EQ(input.keys[static_cast<std::size_t>(step.key)] != 0, step.down) << "frame " << step.frame;
  }
  player.ApplyUpTo(41, input);
  EXPECT_EQ(input.mouseX, 320);
  EXPECT_EQ(input.mouseButtons, kit::kMouseLeft);
  // A click is down for its own frame, 41, and released by the next.
  player.ApplyUpTo(42, input);
  EXPECT_EQ(input.mouseButtons, 0);
}

TEST(InputScriptTest, MistakesNameTheirLine) {
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"1 press Z\nfoo\n", "line 2: expected a frame number"},
      {"3 press Q9\n", "line 1: unknown key 'Q9'"},
      {"3 jump Z\n", "line 1: unknown action 'jump'"},
      {"3 hold Z 0\n", "line 1: hold needs at least one frame"},
      {"-1 press Z\n", "line 1: negative frame"},
      {"5 click side\n", "line 1: unknown mouse button 'side'"},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseInputScript(c.script).error, c.error) << c.script;
}

}  // namespace
