// Tests of the data tables run in a temporary working folder of their own:
// data paths ("file/...") are relative to the working folder, so each test
// writes its small CP932 fixtures there and reads them back.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "tests/support/scripted_random.h"
#include "tests/support/temp_work_folder.h"
#include "tests/support/test_files.h"
#include "tests/support/test_pictures.h"
#include "tests/support/test_tables.h"

class DataFolderTest : public ::testing::Test {
 public:
  // The lines joined with CR LF, each line ended by one, as the game's files are.
  static std::string CrLfLines(std::initializer_list<std::string_view> lines) {
    return test_support::CrLfLines(lines);
  }

 protected:
  void SetUp() override { folder_.emplace("velmaria-data"); }
  void TearDown() override {
    random_.Drop();
    folder_.reset();
  }

  // Writes bytes to a path below the working folder, making its folders.
  static void WriteFile(const std::string& path, std::string_view bytes) {
    test_support::WriteFile(path, bytes);
  }
  // A 24-bit BMP picture of the given size, enough for the picture loader.
  static std::string BmpPicture(int width, int height) { return test_support::BmpPicture(width, height); }

 private:
  std::optional<test_support::TempWorkFolder> folder_;
  test_support::ScriptedRandom random_;
};
