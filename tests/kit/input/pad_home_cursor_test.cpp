// A game controller plugged in while the home menu is up moves its cursor
// and confirms, with nothing of the keyboard touched.
#include <gtest/gtest.h>

#include <memory>

#include "platform/kit.h"
#include "platform/kit_testing.h"
#include "scenes/home_scene.h"
#include "tests/home/home_fixture.h"

namespace {

class PadHomeCursorTest : public home_test::HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    AddCharacters({1, 2, 3, 1});
    LoadPictures();
    LoadSounds();
    { COrganize firstRoster(State()); }
    State().sceneId = kSceneHome;
    home_ = std::make_unique<CSTM>(State());
    Frame();
  }
  void ReleaseScreens() override { home_.reset(); }

  // One frame as the loop runs it: the message pump (where pads come and
  // go), then the scene.
  void Frame() {
    kit::PumpMessages();
    SceneFrame(*home_);
  }
  void TapPad(int button) {
    kit::testing::SetVirtualPadButton(button, true);
    Frame();
    kit::testing::SetVirtualPadButton(button, false);
    Frame();
  }

  std::unique_ptr<CSTM> home_;
};

TEST_F(PadHomeCursorTest, DPadAndStickMoveTheCursorAndSouthConfirms) {
  ASSERT_EQ(home_->menu->cursor, 0);
  if (!kit::testing::AttachVirtualPad()) GTEST_SKIP() << "SDL cannot make a virtual pad here";
  TapPad(kit::testing::kPadDown);
  EXPECT_EQ(home_->menu->cursor, 1);
  TapPad(kit::testing::kPadDown);
  EXPECT_EQ(home_->menu->cursor, 2);
  TapPad(kit::testing::kPadUp);
  EXPECT_EQ(home_->menu->cursor, 1);
  // The stick, held, moves once.
  kit::testing::SetVirtualPadAxis(kit::testing::kPadLeftY, 32767);
  for (int frame = 0; frame < 5; ++frame) Frame();
  kit::testing::SetVirtualPadAxis(kit::testing::kPadLeftY, 0);
  Frame();
  EXPECT_EQ(home_->menu->cursor, 2);
  // South on "募集" goes to the recruitment, as Z does.
  TapPad(kit::testing::kPadSouth);
  EXPECT_EQ(State().sceneId, kSceneRecruitment);
}

}  // namespace
