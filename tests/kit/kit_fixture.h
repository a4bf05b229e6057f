// A headless kit in a fresh temporary working directory, with helpers that
// write small pictures for the tests to load.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/headless_session.h"

class HeadlessKitTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a PNG of width x height pixels (0xAARRGGBB) under the working
  // directory; paletted when asked (its colours then must be few).
  static void WritePng(const std::string& path, int width, int height,
                       const std::vector<std::uint32_t>& pixels, bool paletted = false);
  // The back buffer pixel as 0xRRGGBB.
  static std::uint32_t Pixel(int x, int y);

  // The working directory of the test.
  std::filesystem::path directory_;

 private:
  std::optional<test_support::HeadlessSession> session_;
};

constexpr std::uint32_t kOpaqueRed = 0xFFFF0000u;
constexpr std::uint32_t kOpaqueGreen = 0xFF00FF00u;
constexpr std::uint32_t kOpaqueBlue = 0xFF0000FFu;
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;
