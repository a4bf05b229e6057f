#include "kit/kit_fixture.h"

#include <unistd.h>

#include <random>

#include "platform/kit.h"
#include "platform/kit_testing.h"

void HeadlessKitTest::SetUp() {
  previous_ = std::filesystem::current_path();
  directory_ = std::filesystem::temp_directory_path() /
               ("velmaria-kit-" + std::to_string(std::random_device{}()) + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(directory_);
  std::filesystem::current_path(directory_);
  kit::testing::ResetKit();
  kit::testing::UseHeadless(true);
  ASSERT_EQ(kit::InitKit(), 0);
  kit::SetTransparentColour(0, 255, 0);
  kit::ClearScreen();
}

void HeadlessKitTest::TearDown() {
  kit::EndKit();
  kit::testing::ResetKit();
  std::filesystem::current_path(previous_);
  std::filesystem::remove_all(directory_);
}

void HeadlessKitTest::WritePng(const std::string& path, int width, int height,
                               const std::vector<std::uint32_t>& pixels, bool paletted) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder);
  ASSERT_TRUE(kit::testing::WritePicturePng(path, width, height, pixels, paletted)) << path;
}

std::uint32_t HeadlessKitTest::Pixel(int x, int y) { return kit::testing::PixelAt(x, y); }
