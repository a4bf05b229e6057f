/*
 * Each test gets its own kit session, shared fonts and sound clips. SetUp starts the session
 * before making the fonts and registering sounds; TearDown empties the sound controller while that
 * session is still running.
 */
#include "tests/scenes/scene_fixture.h"

#include "audio/se_controller.h"
#include "tests/support/scripted_input.h"
#include "tests/support/startup_fonts.h"

void SceneTest::SetUp() {
  session_.emplace("velmaria-scenes");
  test_support::MakeStartupFonts(state_);
  CSe_Controller::Clear();
  ASSERT_TRUE(sounds_.Register({"z", "key", "x", "gatya", "get"}, "se"));
}

void SceneTest::TearDown() {
  CSe_Controller::Clear();
  session_.reset();
}

void SceneTest::WritePicture(const std::string& utf8Path, int width, int height, std::uint32_t argb) {
  ASSERT_TRUE(test_support::WritePlainPng(utf8Path, width, height, argb)) << utf8Path;
}

int SceneTest::LoadPicture(const std::string& utf8Path, int width, int height, std::uint32_t argb) {
  const int handle = test_support::LoadPlainPicture(utf8Path, width, height, argb);
  // EXPECT and not ASSERT, because ASSERT can only be used in a function returning void.
  EXPECT_NE(handle, -1) << utf8Path;
  return handle;
}

void SceneTest::Press(const std::vector<int>& keys) { test_support::PressOnly(state_, keys); }
