// A headless kit for message-window tests, started afresh for every test in
// a temporary working folder (data paths are relative to the working folder),
// with the windows' shared event state reset.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "message/message_window.h"
#include "platform/kit.h"
#include "platform/kit_testing.h"
#include "tests/support/draw_trace.h"
#include "tests/support/headless_session.h"
#include "tests/support/scripted_input.h"
#include "tests/support/test_files.h"

using test_support::Only;
using test_support::SetMouse;
using test_support::WriteFile;

class HeadlessKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.emplace("velmaria-message");
    std::filesystem::create_directories("file");
    ResetSharedMessageState();
  }

  void TearDown() override {
    // The window releases its font while the kit still runs.
    windowHolder_.reset();
    session_.reset();
    ResetSharedMessageState();
  }

  // One frame of a window: clear, update, and the draw calls it made.
  static test_support::Trace Frame(CMessageWindow& window) {
    kit::ClearScreen();
    window.Update();
    return test_support::TraceSinceClear();
  }

 private:
  std::unique_ptr<CMessageWindow> windowHolder_ = std::make_unique<CMessageWindow>();

 protected:
  // The window under test.
  CMessageWindow& window_ = *windowHolder_;

 private:
  std::optional<test_support::HeadlessSession> session_;
};
