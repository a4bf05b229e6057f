// One copy of the game per user: the second finds the lock held, asks the
// first to show its window through the socket beside the lock, and learns
// whether anyone heard it.
#include "platform/desktop/instance_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_work_folder.h"

namespace kit::detail {
namespace {

using Outcome = InstanceLock::Outcome;

class InstanceLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) previousRuntime_ = runtime;
    hadRuntime_ = std::getenv("XDG_RUNTIME_DIR") != nullptr;
    setenv("XDG_RUNTIME_DIR", folder_.Path().c_str(), 1);
  }
  void TearDown() override {
    if (hadRuntime_) {
      setenv("XDG_RUNTIME_DIR", previousRuntime_.c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
  }
  std::filesystem::path SocketPath() const {
    return folder_.Path() / ("velmaria-" + std::to_string(getuid()) + ".socket");
  }
  test_support::TempWorkFolder folder_{"velmaria-instance-lock"};
  std::string previousRuntime_;
  bool hadRuntime_ = false;
};

TEST_F(InstanceLockTest, SecondCopyAsksTheFirstToShowItselfOnce) {
  InstanceLock first;
  InstanceLock second;
  ASSERT_EQ(first.Take("velmaria"), Outcome::kFirst);
  EXPECT_FALSE(first.ShowRequested());
  EXPECT_EQ(second.Take("velmaria"), Outcome::kOtherAsked);
  EXPECT_TRUE(first.ShowRequested());
  EXPECT_FALSE(first.ShowRequested());
  // Two more starts between two frames are one request to show.
  EXPECT_EQ(second.Take("velmaria"), Outcome::kOtherAsked);
  EXPECT_EQ(second.Take("velmaria"), Outcome::kOtherAsked);
  EXPECT_TRUE(first.ShowRequested());
  EXPECT_FALSE(first.ShowRequested());
}

TEST_F(InstanceLockTest, ReleasedLockIsTakenAgainAndItsSocketGoes) {
  InstanceLock first;
  ASSERT_EQ(first.Take("velmaria"), Outcome::kFirst);
  EXPECT_TRUE(std::filesystem::exists(SocketPath()));
  first.Release();
  EXPECT_FALSE(std::filesystem::exists(SocketPath()));
  InstanceLock next;
  EXPECT_EQ(next.Take("velmaria"), Outcome::kFirst);
  // Another name is another game.
  InstanceLock other;
  EXPECT_EQ(other.Take("another-game"), Outcome::kFirst);
}

TEST_F(InstanceLockTest, StaleSocketIsReplacedAndAMissingOneMeansUnreachable) {
  // A plain file where the socket goes, as a copy that crashed might leave.
  std::ofstream(SocketPath()) << "stale";
  InstanceLock first;
  ASSERT_EQ(first.Take("velmaria"), Outcome::kFirst);
  InstanceLock second;
  EXPECT_EQ(second.Take("velmaria"), Outcome::kOtherAsked);
  EXPECT_TRUE(first.ShowRequested());

  // The lock still held, but nobody listening: the second copy is told so.
  std::filesystem::remove(SocketPath());
  EXPECT_EQ(second.Take("velmaria"), Outcome::kOtherUnreachable);
  EXPECT_FALSE(first.ShowRequested());
}

}  // namespace
}  // namespace kit::detail
