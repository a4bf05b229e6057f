// Pads as keys: which button and stick position holds which key, the kit's
// own keys kept from the game, and a virtual pad plugged in while the
// headless kit runs.
#include "platform/input/gamepad.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "kit/kit_fixture.h"
#include "platform/input/kit_keys.h"
#include "platform/kit.h"
#include "platform/kit_testing.h"

namespace {

// These codes index the 256-entry key state array. By code the arrows run Up, Left, Right, Down,
// which is the order the expected lists below must use.
constexpr int kZ = 0x2C, kX = 0x2D, kC = 0x2E, kLeftShift = 0x2A;
constexpr int kUp = 0xC8, kDown = 0xD0, kLeft = 0xCB, kRight = 0xCD;

// Scans upwards, so the result is in ascending order and expected lists have to be sorted the same
// way. Any nonzero byte counts as held.
std::vector<int> KeysDown(const char* states) {
  std::vector<int> keys;
  for (int code = 0; code < 256; ++code) {
    if (states[code] != 0) keys.push_back(code);
  }
  return keys;
}

TEST(PadKeysTest, ButtonsAndLeftStickHoldTheKeysTheyStandFor) {
  // Stick values use SDL's axis range of -32768 to 32767, where positive Y points down. The edge
  // is exclusive: 8000 holds nothing and 8001 holds an arrow.
  struct Case {
    const char* name;
    std::vector<int> buttons;
    int leftX, leftY;
    std::vector<int> keys;  // ascending
  };
  const std::vector<Case> cases = {
      {"south", {SDL_CONTROLLER_BUTTON_A}, 0, 0, {kZ}},
      {"east", {SDL_CONTROLLER_BUTTON_B}, 0, 0, {kX}},
      {"west", {SDL_CONTROLLER_BUTTON_X}, 0, 0, {kLeftShift}},
      {"north", {SDL_CONTROLLER_BUTTON_Y}, 0, 0, {kC}},
      {"d-pad", {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_LEFT}, 0, 0, {kUp, kLeft}},
      {"d-pad down right",
       {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
       0,
       0,
       {kRight, kDown}},
      {"start and shoulders hold no key",
       {SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
       0,
       0,
       {}},
      {"stick at the dead zone's edge", {}, 8000, -8000, {}},
      {"stick just past it", {}, 8001, -8001, {kUp, kRight}},
      {"stick full left and down", {}, -32768, 32767, {kLeft, kDown}},
      {"stick and d-pad agree", {SDL_CONTROLLER_BUTTON_DPAD_LEFT}, -20000, 0, {kLeft}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kit::detail::PadReading reading;
    for (int button : c.buttons) reading.buttons[static_cast<std::size_t>(button)] = true;
    reading.leftX = c.leftX;
    reading.leftY = c.leftY;
    // Both the reading and the states start empty for each case, so no key can carry over from the
    // one before.
    char states[256] = {};
    kit::detail::AddPadKeys(reading, states);
    EXPECT_EQ(KeysDown(states), c.keys);
  }
}

// The arrow has two thresholds. A free stick must pass 8000 to press it, but a held arrow stays
// until the value falls to 6000, so 7000 gives nothing when free and keeps Down when Down is held.
// The lower threshold applies only to the direction held: -7000 with Down held releases Down and
// is not far enough to press Up, while -9000 switches straight over.
TEST(PadKeysTest, StickArrowGoesDownPastTheDeadZoneAndUpOnlyWellInsideIt) {
  struct Case {
    // `held` is the key this axis holds before the reading and `arrow` the one it should hold
    // afterwards, with 0 for none. An axis that is not part of the left stick gives 0 however far
    // it moves.
    int axis, value, held, arrow;
  };
  const std::vector<Case> cases = {
      {SDL_CONTROLLER_AXIS_LEFTY, 8000, 0, 0},
      {SDL_CONTROLLER_AXIS_LEFTY, 8001, 0, kDown},
      {SDL_CONTROLLER_AXIS_LEFTY, 7000, 0, 0},
      // Held: jitter back over the edge keeps it down.
      {SDL_CONTROLLER_AXIS_LEFTY, 7000, kDown, kDown},
      {SDL_CONTROLLER_AXIS_LEFTY, 6001, kDown, kDown},
      {SDL_CONTROLLER_AXIS_LEFTY, 6000, kDown, 0},
      {SDL_CONTROLLER_AXIS_LEFTY, -7000, kDown, 0},
      {SDL_CONTROLLER_AXIS_LEFTY, -9000, kDown, kUp},
      {SDL_CONTROLLER_AXIS_LEFTY, -6001, kUp, kUp},
      {SDL_CONTROLLER_AXIS_LEFTX, -6001, kLeft, kLeft},
      {SDL_CONTROLLER_AXIS_LEFTX, -6000, kLeft, 0},
      {SDL_CONTROLLER_AXIS_LEFTX, 8001, kLeft, kRight},
      {SDL_CONTROLLER_AXIS_LEFTX, 7000, kRight, kRight},
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.axis) + " " + std::to_string(c.value) + " " + std::to_string(c.held));
    EXPECT_EQ(kit::detail::StickKey(c.axis, c.value, c.held), c.arrow);
  }
}

// Enter is withheld only while either Alt is down, and Alt itself stays visible to the game. Tab,
// F11 and F12 are cleared on their own.
TEST(KitKeysTest, TabF11F12AndAltEnterNeverReachTheGame) {
  struct Case {
    const char* name;
    std::vector<int> down;
    std::vector<int> seen;  // ascending
  };
  const std::vector<Case> cases = {
      {"tab", {0x0F, kZ}, {kZ}},
      {"function keys", {0x57, 0x58, 0x44}, {0x44}},  // F10 is the game's
      {"enter alone", {0x1C}, {0x1C}},
      {"alt enter", {0x38, 0x1C}, {0x38}},
      {"right alt enter", {0xB8, 0x1C}, {0xB8}},
      {"arrows and escape", {0x01, kUp}, {0x01, kUp}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char states[256] = {};
    for (int code : c.down) states[code] = 1;
    kit::detail::RemoveKitKeys(states);
    EXPECT_EQ(KeysDown(states), c.seen);
  }
}

// The headless kit with a virtual pad plugged in after start.
class VirtualPadTest : public HeadlessKitTest {
 protected:
  void SetUp() override {
    // The kit session has to be running before a pad is attached. Skipping here also keeps the
    // test body from running without a pad.
    HeadlessKitTest::SetUp();
    if (!kit::testing::AttachVirtualPad()) GTEST_SKIP() << "SDL cannot make a virtual pad here";
  }
  // One frame's input as the game samples it, after the message pump.
  static std::vector<int> Frame() {
    // Pad changes and queued events are taken in by the pump, so the states must be read after it.
    kit::PumpMessages();
    char states[256] = {};
    kit::GetKeyStates(states);
    return KeysDown(states);
  }
};

TEST_F(VirtualPadTest, PadPluggedInWhileRunningPlaysAtOnce) {
  // No frame runs between attaching and pressing, so the first pump has to find the pad and its
  // held button together.
  kit::testing::SetVirtualPadButton(kit::testing::kPadSouth, true);
  EXPECT_EQ(Frame(), std::vector<int>{kZ});
  EXPECT_NE(kit::AnyInputDown(kit::kInputPad), 0);
  kit::testing::SetVirtualPadButton(kit::testing::kPadSouth, false);
  kit::testing::SetVirtualPadAxis(kit::testing::kPadLeftY, 30000);
  EXPECT_EQ(Frame(), std::vector<int>{kDown});
  kit::testing::SetVirtualPadAxis(kit::testing::kPadLeftY, 0);
  EXPECT_EQ(Frame(), std::vector<int>{});
  EXPECT_EQ(kit::AnyInputDown(kit::kInputPad), 0);
}

// Start is mapped to no key, yet a prompt waiting for any pad input has to notice it. The mask
// matters: the same press must not show up under keyboard or mouse.
TEST_F(VirtualPadTest, EveryButtonCountsAsAnyInputButOnlyMappedOnesAsKeys) {
  kit::testing::SetVirtualPadButton(kit::testing::kPadStart, true);
  EXPECT_EQ(Frame(), std::vector<int>{});
  EXPECT_NE(kit::AnyInputDown(kit::kInputPad), 0);
  EXPECT_EQ(kit::AnyInputDown(kit::kInputKeyboard | kit::kInputMouse), 0);
}

TEST_F(VirtualPadTest, ButtonTappedBetweenTwoFramesCountsForOneFrame) {
  // Down and up are both queued before the pump, so the button is already released when the frame
  // samples it. Reading the current state alone would lose the tap; the press has to be remembered
  // from its event.
  for (Uint32 type : {SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP}) {
    SDL_Event event{};
    event.type = type;
    event.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_UP;
    event.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  }
  EXPECT_EQ(Frame(), std::vector<int>{kUp});
  EXPECT_NE(kit::AnyInputDown(kit::kInputPad), 0);
  // The remembered press lasts for one pump only, or a quick tap would become a stuck key.
  EXPECT_EQ(Frame(), std::vector<int>{});
  EXPECT_EQ(kit::AnyInputDown(kit::kInputPad), 0);
}

TEST_F(VirtualPadTest, UnpluggedPadLeavesNothingHeld) {
  kit::testing::SetVirtualPadButton(kit::testing::kPadEast, true);
  EXPECT_EQ(Frame(), std::vector<int>{kX});
  // The button is never released here. Removing the pad must drop its keys by itself.
  kit::testing::DetachVirtualPad();
  EXPECT_EQ(Frame(), std::vector<int>{});
  EXPECT_EQ(kit::AnyInputDown(kit::kInputPad), 0);
  // And a new one plugged in afterwards plays as well.
  ASSERT_TRUE(kit::testing::AttachVirtualPad());
  kit::testing::SetVirtualPadButton(kit::testing::kPadWest, true);
  // Only West may show: the East press of the removed pad must not come back with the new one.
  EXPECT_EQ(Frame(), std::vector<int>{kLeftShift});
}

TEST_F(VirtualPadTest, OnePushOfTheStickIsOnePressHoweverManyEventsItSends) {
  // A real stick sends a burst of motion events as it leans, jitters at the
  // edge of the dead zone and comes back: the game must see Down go down
  // once, stay down while the stick is out, and come up once it is back.
  // The events must name the virtual pad's instance.
  kit::PumpMessages();
  // The -1 marks that no controller was found, and the assertion after the loop stops the test in
  // that case.
  SDL_JoystickID instance = -1;
  for (int index = 0; index < SDL_NumJoysticks(); ++index) {
    if (SDL_IsGameController(index)) instance = SDL_JoystickGetDeviceInstanceID(index);
  }
  ASSERT_GE(instance, 0);
  auto pushFor = [&](const std::vector<int>& values) {
    for (int value : values) {
      SDL_Event event{};
      event.type = SDL_CONTROLLERAXISMOTION;
      event.caxis.which = instance;
      event.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
      event.caxis.value = static_cast<Sint16>(value);
      ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    // The pad's actual position is set to the last value sent, so that reading the axis and
    // following the events lead to the same place.
    kit::testing::SetVirtualPadAxis(kit::testing::kPadLeftY, values.back());
  };
  // Each row is the burst of one frame. In the jitter row the values dip to 7900 and 7500, below
  // the press threshold but above 6000, so Down stays held. The next row starts at 5000 and
  // releases it.
  const std::vector<std::vector<int>> frames = {
      {2000, 5000, 8100, 12000, 20000},  // leaning out
      {24000, 31000, 32767, 30000},      // held, moving
      {9000, 7900, 8200, 7500, 8500},    // jittering at the edge
      {5000, 1000, 0},                   // back
      {0},
      {0},
      {0},
  };
  std::vector<bool> downs;
  for (const std::vector<int>& values : frames) {
    pushFor(values);
    const std::vector<int> keys = Frame();
    downs.push_back(std::find(keys.begin(), keys.end(), kDown) != keys.end());
  }
  // One unbroken run of true is one press. A false inside the run would make the game see a second
  // press and move twice.
  EXPECT_EQ(downs, (std::vector<bool>{true, true, true, false, false, false, false}));
}

}  // namespace
