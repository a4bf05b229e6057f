// The title: the timed intro drawn frame by frame, the any-key rule with
// its mouse exceptions, the skip, and leaving for the home scene, driven
// through the frame loop in the headless kit.
#include "scenes/title.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "app/scene_table.h"
#include "platform/kit.h"
#include "tests/scenes/scene_fixture.h"

namespace {

using kit::testing::DrawKind;
using kit::testing::DrawTraceEntry;

constexpr int kKeySpace = 0x39;

// "file/graphic/title/タイトルNN.png" as the file system spells it.
std::string TitleFramePath(int number) {
  // The longest path needs 38 bytes: 19 for the folders, 12 for the four katakana in UTF-8, 2
  // digits, 4 for the extension and the final zero.
  char path[64];
  // The cast is needed because a u8 literal has type char8_t in C++20, which does not convert to
  // const char*. %02d turns 1 into "01".
  std::snprintf(path, sizeof path, "%s%02d.png",
                reinterpret_cast<const char*>(u8"file/graphic/title/タイトル"), number);
  return path;
}

// Gives the title tests one CTitle in an otherwise empty scene table. After the title is left,
// Frame still runs the frame loop and its hold counters, but the title's tick stands still until
// sceneId is set back.
class TitleTest : public SceneTest {
 protected:
  void WriteTitlePictures() {
    WritePicture("file/graphic/title1.png", 40, 40);
    for (int number = 1; number <= 11; ++number) WritePicture(TitleFramePath(number), 40, 40);
    WritePicture("file/graphic/sord1.png", 40, 40);
    WritePicture("file/graphic/sord2.png", 40, 40);
  }
  // The pictures must be on disk before the constructor runs, since that is where they are loaded.
  // Passing false leaves the handles at -1.
  void MakeTitle(bool withPictures = true) {
    if (withPictures) WriteTitlePictures();
    title_ = std::make_unique<CTitle>(state_);
    // The table only borrows the pointer; title_ keeps ownership, so it must outlive every Frame
    // call.
    scenes_.title = title_.get();
  }
  // One frame of the game loop; the title is the only scene there is.
  void Frame() { RunFrame(state_, scenes_); }
  // Frames with the given input until the title reaches `tick`.
  void RunUntilTick(int tick) {
    // The guard ends the loop if the tick stalls, and the check below then fails instead of the
    // test hanging. A tick that jumps past the target, as a skip to 242 does, fails there too.
    for (int guard = 0; title_->tick < tick && guard < 2000; ++guard) Frame();
    ASSERT_EQ(title_->tick, tick);
  }
  // Clears the input and the mouse hold counters but not keyHoldCount. Run at least one frame
  // afterwards so the frame loop sees the keys up; otherwise the next key down may count as still
  // held.
  void ReleaseAll() {
    kit::testing::HeadlessInput() = kit::testing::InputState{};
    state_.mouseLeftHold = 0;
    state_.mouseRightHold = 0;
  }

  std::unique_ptr<CTitle> title_;
  SceneTable scenes_;
};

// What one frame of the title showed, read back from the trace in order.
struct IntroFrame {
  // The steps in the order they were drawn, so a layer that moves above or below another fails
  // even when its values are right.
  std::vector<std::string> order;
  // Here and below, -1 means not drawn, which differs from 0: the logo at tick 0 is drawn with
  // opacity 0.
  int logoAlpha = -1;
  int sword1Y = -1, sword2Y = -1;
  int animation = -1;  // which of the eleven pictures
  int flashAlpha = -1;
  bool prompt = false;

  bool operator==(const IntroFrame&) const = default;
};

// Lets GoogleTest print both frames in readable form when the comparison fails.
std::ostream& operator<<(std::ostream& out, const IntroFrame& f) {
  out << "logo " << f.logoAlpha << " swords " << f.sword1Y << "," << f.sword2Y << " animation " << f.animation
      << " flash " << f.flashAlpha << " prompt " << f.prompt << " order";
  for (const std::string& step : f.order) out << " " << step;
  return out;
}

// The handles must differ from one another because the intro test tells the pictures apart by
// handle alone. The inner loop compares each handle with the earlier ones, so every pair is
// checked once.
TEST_F(TitleTest, ConstructorLoadsTheTitlePicturesIntoTheSharedState) {
  MakeTitle();
  std::vector<int> handles{state_.titleLogo, state_.sordImage1, state_.sordImage2};
  handles.insert(handles.end(), state_.titleFrames.begin(), state_.titleFrames.end());
  for (std::size_t i = 0; i < handles.size(); ++i) {
    EXPECT_GT(handles[i], 0) << i;
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(handles[i], handles[j]) << i << " " << j;
  }
}

TEST_F(TitleTest, IntroIsDrawnByTheFrameNumber) {
  MakeTitle();
  // The values follow whole-number steps. The logo gains 255/60 per tick, so tick 30 gives 127;
  // the first sword falls 9 per tick from 60 and stops at 135; the second falls 175/15 per tick
  // from 70, so tick 75 gives 58. The flash rises 255/30 per tick from 90, giving 85 at 100, and
  // fades at the same rate from 150, giving 246 at 151.
  struct Case {
    int tick;
    int logo, sword1, sword2, animation, flash;
    bool prompt;
  } cases[] = {
      {0, 0, -1, -1, -1, -1, false},
      {1, 4, -1, -1, -1, -1, false},
      {30, 127, -1, -1, -1, -1, false},
      {59, 250, -1, -1, -1, -1, false},
      {60, 255, 0, -1, -1, -1, false},
      {65, 255, 45, -1, -1, -1, false},
      {70, 255, 90, 0, -1, -1, false},
      {75, 255, 135, 58, -1, -1, false},
      {76, 255, 135, 70, -1, -1, false},
      {85, 255, 135, 175, -1, -1, false},
      {90, 255, 135, 175, -1, 0, false},
      {100, 255, 135, 175, -1, 85, false},
      {120, 255, 135, 175, -1, 255, false},
      // The last intro frame: the logo's and the flash's opacities run past
      // 255 and are held at 255.
      {149, 255, 135, 175, -1, 255, false},
      // Logo and swords gone; the animation starts on its sixth picture under
      // a full flash.
      {150, -1, -1, -1, 5, 255, false},
      {151, -1, -1, -1, 5, 246, false},
      {153, -1, -1, -1, 6, 229, false},
      {179, -1, -1, -1, 5, 8, false},
      {180, -1, -1, -1, 6, -1, false},
      {240, -1, -1, -1, 8, -1, false},
      {241, -1, -1, -1, 8, -1, true},
      {1000, -1, -1, -1, 4, -1, true},
  };
  for (const Case& c : cases) {
    // The tick is set directly and Update called without the frame loop, so each case stands
    // alone. Clearing first keeps the previous case's draws out of the trace.
    title_->tick = c.tick;
    kit::ClearScreen();
    title_->Update();

    IntroFrame shown;
    for (const DrawTraceEntry& entry : Trace()) {
      if (entry.kind == DrawKind::ImageRotated) {
        EXPECT_DOUBLE_EQ(entry.scale, 0.75) << c.tick;
        EXPECT_TRUE(entry.transparent) << c.tick;
        if (entry.handle == state_.titleLogo) {
          EXPECT_EQ(CentreX(entry), 320);
          EXPECT_EQ(CentreY(entry), 210);
          shown.order.push_back("logo");
          // 999 stands for a draw without blend mode 1. No case expects it, so a logo drawn with
          // the wrong mode fails the comparison.
          shown.logoAlpha = entry.blendMode == 1 ? entry.blendAlpha : 999;
        } else if (entry.handle == state_.sordImage1) {
          EXPECT_EQ(CentreX(entry), 320);
          shown.order.push_back("sword1");
          shown.sword1Y = CentreY(entry);
        } else if (entry.handle == state_.sordImage2) {
          EXPECT_EQ(CentreX(entry), 355);
          shown.order.push_back("sword2");
          shown.sword2Y = CentreY(entry);
        } else {
          for (int f = 0; f < 11; ++f) {
            if (entry.handle != state_.titleFrames[static_cast<std::size_t>(f)]) continue;
            EXPECT_EQ(CentreX(entry), 320);
            EXPECT_EQ(CentreY(entry), 210);
            EXPECT_EQ(entry.blendMode, 0);
            shown.order.push_back("animation");
            shown.animation = f;
          }
        }
      } else if (entry.kind == DrawKind::Rect) {
        EXPECT_TRUE(entry.filled);
        EXPECT_EQ(entry.colour, kWhite);
        // The flash has to cover the whole 640 by 480 screen.
        EXPECT_EQ(std::vector<int>({entry.x1, entry.y1, entry.x2, entry.y2}),
                  std::vector<int>({0, 0, 640, 480}));
        shown.order.push_back("flash");
        shown.flashAlpha = entry.blendMode == 1 ? entry.blendAlpha : 999;
      } else if (entry.kind == DrawKind::Text) {
        EXPECT_EQ(entry.text, "PUSH ANY KEY");
        EXPECT_EQ(entry.x1, 500);
        EXPECT_EQ(entry.y1, 460);
        EXPECT_EQ(entry.handle, state_.font22);
        EXPECT_EQ(entry.colour, kWhite);
        EXPECT_EQ(entry.blendMode, 0);
        shown.order.push_back("prompt");
        shown.prompt = true;
      }
    }

    // The order starts empty and is built from the values the case expects. Tick 75, for example,
    // gives logo, sword1, sword2.
    IntroFrame expected{{}, c.logo, c.sword1, c.sword2, c.animation, c.flash, c.prompt};
    if (c.logo >= 0) expected.order.push_back("logo");
    if (c.sword1 >= 0) expected.order.push_back("sword1");
    if (c.sword2 >= 0) expected.order.push_back("sword2");
    if (c.animation >= 0) expected.order.push_back("animation");
    if (c.flash >= 0) expected.order.push_back("flash");
    if (c.prompt) expected.order.push_back("prompt");
    EXPECT_EQ(shown, expected) << "frame " << c.tick;
  }
}

TEST_F(TitleTest, MissingPicturesLeaveTheIntroRunningOnTime) {
  MakeTitle(false);
  EXPECT_EQ(state_.titleLogo, -1);
  EXPECT_EQ(state_.titleFrames[0], -1);
  // Tick 241 is the first to show the prompt, and it is drawn by the Frame call that follows. By
  // then the flash is over, so the prompt is the only draw left.
  RunUntilTick(241);
  Frame();
  EXPECT_EQ(Texts(Trace()), std::vector<std::string>{"PUSH ANY KEY"});
  EXPECT_EQ(Trace().size(), 1u);  // nothing but the prompt
}

TEST_F(TitleTest, KeyHeldFromTheStartIsNeverTakenAsAPress) {
  MakeTitle();
  kit::testing::SetKeyDown(kKeySpace, true);
  // 400 frames pass both tick 11, where a press starts to skip, and tick 241, where it starts to
  // leave, so a held key mistaken for a press would show at either.
  for (int frame = 0; frame < 400; ++frame) Frame();
  EXPECT_EQ(state_.sceneId, kSceneTitle);
  EXPECT_EQ(title_->tick, 400);  // the intro was not skipped either
}

TEST_F(TitleTest, APressSkipsTheIntroAfterFrameTenAndLeavesAfterTheIntro) {
  MakeTitle();
  // An ignored press only lets the tick advance by one, 3 to 4. From 11 to 240 a press skips,
  // leaving 242, one past the first prompt tick. From 241 it leaves with the "z" sound, and the
  // tick ends at 1, ready for a replay.
  struct Case {
    int pressTick;
    int tickAfter;
    int sceneAfter;
    std::vector<std::string> sounds;
  } cases[] = {
      {3, 4, kSceneTitle, {}},     {10, 11, kSceneTitle, {}},   {11, 242, kSceneTitle, {}},
      {200, 242, kSceneTitle, {}}, {240, 242, kSceneTitle, {}}, {241, 1, kSceneHome, {"z"}},
      {500, 1, kSceneHome, {"z"}},
  };
  for (const Case& c : cases) {
    // An earlier case may have ended in the home scene with the key down. The run up to pressTick
    // then has the key up, which makes the press below a new one.
    state_.sceneId = kSceneTitle;
    title_->tick = 0;
    ReleaseAll();
    RunUntilTick(c.pressTick);
    // Drops whatever was heard before the press, so the later check covers the pressed frame
    // alone.
    Heard();
    kit::testing::SetKeyDown(kKeySpace, true);
    Frame();
    EXPECT_EQ(title_->tick, c.tickAfter) << "pressed at " << c.pressTick;
    EXPECT_EQ(state_.sceneId, c.sceneAfter) << "pressed at " << c.pressTick;
    EXPECT_EQ(Heard(), c.sounds) << "pressed at " << c.pressTick;
  }
}

TEST_F(TitleTest, SkippingTheIntroTakesASecondPressToLeave) {
  MakeTitle();
  RunUntilTick(11);
  kit::testing::SetKeyDown(kKeySpace, true);
  Frame();
  ASSERT_EQ(title_->tick, 242);
  for (int frame = 0; frame < 100; ++frame) Frame();  // still held
  EXPECT_EQ(state_.sceneId, kSceneTitle);
  kit::testing::SetKeyDown(kKeySpace, false);
  // One frame with the key up is needed for the hold to end; without it the next key down would
  // continue the old press.
  Frame();
  kit::testing::SetKeyDown(kKeySpace, true);
  Frame();
  EXPECT_EQ(state_.sceneId, kSceneHome);
}

TEST_F(TitleTest, LeftAndRightMouseButtonsNeverStartTheGame) {
  MakeTitle();
  // A left or right button also blocks a key pressed with it, while the middle button counts as a
  // key.
  struct Case {
    int buttons;
    bool key;
    bool leaves;
  } cases[] = {
      {kit::kMouseLeft, false, false}, {kit::kMouseRight, false, false}, {kit::kMouseMiddle, false, true},
      {kit::kMouseLeft, true, false},  {kit::kMouseRight, true, false},  {0, true, true},
  };
  for (const Case& c : cases) {
    state_.sceneId = kSceneTitle;
    // Tick 300 is past the intro, where an accepted press leaves at once, so staying can only come
    // from the mouse rule.
    title_->tick = 300;
    ReleaseAll();
    Frame();
    kit::testing::HeadlessInput().mouseButtons = c.buttons;
    kit::testing::SetKeyDown(kKeySpace, c.key);
    // Several frames, so that a button or key taken late, while it is being held, is caught as
    // well.
    for (int frame = 0; frame < 5; ++frame) Frame();
    EXPECT_EQ(state_.sceneId, c.leaves ? kSceneHome : kSceneTitle) << c.buttons << " key " << c.key;
  }
}

TEST_F(TitleTest, LeavingWithZSetsTheSharedZCounterToTwo) {
  MakeTitle();
  RunUntilTick(300);
  kit::testing::SetKeyDown(kKeyZ, true);
  Frame();
  EXPECT_EQ(state_.sceneId, kSceneHome);
  // Leaving raises the counter beyond a first press, so the Z that closed the title cannot also
  // choose something on the home menu.
  EXPECT_EQ(state_.keyHoldCount[kKeyZ], 2);
  // Still held on the next frame, the home scene reads 3: not a new press.
  Frame();
  EXPECT_EQ(state_.keyHoldCount[kKeyZ], 3);
}

TEST_F(TitleTest, ReturningReplaysTheIntroAndIgnoresAnEarlyOrStillHeldKey) {
  MakeTitle();
  RunUntilTick(300);
  kit::testing::SetKeyDown(kKeySpace, true);
  Frame();
  ASSERT_EQ(state_.sceneId, kSceneHome);
  kit::testing::SetKeyDown(kKeySpace, false);

  // X pressed on the home menu and still held when the title comes back.
  kit::testing::SetKeyDown(kKeyX, true);
  // Runs while home is the current scene, so X is already counted as held before the title
  // returns.
  Frame();
  state_.sceneId = kSceneTitle;
  for (int frame = 0; frame < 300; ++frame) Frame();
  EXPECT_EQ(state_.sceneId, kSceneTitle);
  EXPECT_EQ(title_->tick, 301);  // replayed from frame 1, never skipped

  // Leaving again, then a new press right after the return (frame 10 or
  // earlier) does nothing.
  ReleaseAll();
  // A frame with the keys up, so that the space below is a new press; at tick 301 or later it
  // leaves.
  Frame();
  kit::testing::SetKeyDown(kKeySpace, true);
  Frame();
  ASSERT_EQ(state_.sceneId, kSceneHome);
  ReleaseAll();
  Frame();
  state_.sceneId = kSceneTitle;
  Frame();
  kit::testing::SetKeyDown(kKeySpace, true);
  Frame();
  // Leaving set the tick to 1, the idle frame made it 2 and the pressed frame 3: the press neither
  // skipped nor left.
  EXPECT_EQ(title_->tick, 3);
  EXPECT_EQ(state_.sceneId, kSceneTitle);
}

}  // namespace
