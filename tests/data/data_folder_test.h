// Tests of the data tables run in a temporary working folder of their own:
// data paths ("file/...") are relative to the working folder, so each test
// writes its small CP932 fixtures there and reads them back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

class DataFolderTest : public ::testing::Test {
 public:
  // The lines joined with CR LF, each line ended by one, as the game's files are.
  static std::string CrLfLines(std::initializer_list<std::string_view> lines);

 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes bytes to a path below the working folder, making its folders.
  static void WriteFile(const std::string& path, std::string_view bytes);
  // A 24-bit BMP picture of the given size, enough for the picture loader.
  static std::string BmpPicture(int width, int height);

 private:
  std::filesystem::path previousFolder_;
  std::filesystem::path folder_;
};
