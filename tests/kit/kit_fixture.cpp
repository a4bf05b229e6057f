/*
 * Gives each kit test its own headless session, with a transparent colour set and the screen
 * cleared, and ends that session in teardown.
 */
#include "kit/kit_fixture.h"

#include "platform/kit.h"
#include "platform/kit_testing.h"
#include "tests/support/test_pictures.h"

void HeadlessKitTest::SetUp() {
  session_.emplace("velmaria-kit");
  directory_ = session_->Folder();
  kit::SetTransparentColour(0, 255, 0);
  kit::ClearScreen();
}

void HeadlessKitTest::TearDown() { session_.reset(); }

void HeadlessKitTest::WritePng(const std::string& path, int width, int height,
                               const std::vector<std::uint32_t>& pixels, bool paletted) {
  // A failed write ends only this helper; the calling test goes on.
  ASSERT_TRUE(test_support::WritePng(path, width, height, pixels, paletted)) << path;
}

std::uint32_t HeadlessKitTest::Pixel(int x, int y) { return kit::testing::PixelAt(x, y); }
