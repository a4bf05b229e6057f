// A headless kit for message-window tests, started afresh for every test in
// a temporary working folder (data paths are relative to the working folder),
// with the windows' shared event state reset.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "message/message_window.h"
#include "platform/kit.h"
#include "platform/kit_testing.h"

class HeadlessKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousFolder_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "velmaria-message-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    std::filesystem::current_path(folder_);
    std::filesystem::create_directories("file");

    kit::testing::UseHeadless(true);
    ASSERT_NE(kit::InitKit(), -1);
    ResetSharedMessageState();
  }

  void TearDown() override {
    // The window releases its font while the kit still runs.
    windowHolder_.reset();
    kit::EndKit();
    kit::testing::ResetKit();
    ResetSharedMessageState();
    std::filesystem::current_path(previousFolder_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // Writes bytes (CP932 in the tests' literals) to a file below the working folder.
  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }

  // One frame of a window: clear, update, and the draw calls it made.
  static std::vector<kit::testing::DrawTraceEntry> Frame(CMessageWindow& window) {
    kit::ClearScreen();
    window.Update();
    std::vector<kit::testing::DrawTraceEntry> trace = kit::testing::FrameTrace();
    if (!trace.empty() && trace.front().kind == kit::testing::DrawKind::Clear) trace.erase(trace.begin());
    return trace;
  }

  static std::vector<kit::testing::DrawTraceEntry> Only(
      const std::vector<kit::testing::DrawTraceEntry>& trace, kit::testing::DrawKind kind) {
    std::vector<kit::testing::DrawTraceEntry> kept;
    for (const auto& entry : trace) {
      if (entry.kind == kind) kept.push_back(entry);
    }
    return kept;
  }

  static void SetMouse(int x, int y, int buttons) {
    kit::testing::HeadlessInput().mouseX = x;
    kit::testing::HeadlessInput().mouseY = y;
    kit::testing::HeadlessInput().mouseButtons = buttons;
  }

 private:
  std::unique_ptr<CMessageWindow> windowHolder_ = std::make_unique<CMessageWindow>();

 protected:
  // The window under test.
  CMessageWindow& window_ = *windowHolder_;

 private:
  std::filesystem::path previousFolder_;
  std::filesystem::path folder_;
};
