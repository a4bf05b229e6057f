// Data paths that name something other than a file: a FIFO used to hang the
// start for ever, a link to /dev/zero was read until memory ran out. Only
// regular files of a sane size are read, and the refusal names the path.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>

#include "kit/files/archive_fixture.h"
#include "platform/files/regular_file.h"
#include "platform/kit.h"
#include "platform/kit_testing.h"

namespace {

namespace fs = std::filesystem;
using NotAFileTest = ArchiveFolderTest;

// Runs `read` and gives up after a few seconds; a FIFO that blocks the read
// is then given a writer so that the test ends anyway.
template <typename Result>
std::optional<Result> WithinSeconds(std::function<Result()> read, const fs::path& fifoToRelease) {
  // The read gets a thread of its own, because a blocked open or read cannot be timed out from
  // inside the thread that makes it.
  auto pending = std::async(std::launch::async, std::move(read));
  if (pending.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return pending.get();
  // Opening the write end releases a reader that is stuck opening the FIFO, and closing it at once
  // gives that reader an end of file. O_NONBLOCK keeps this open from hanging in turn: with no
  // reader present it fails, and the result is then below 0.
  const int writer = ::open(fifoToRelease.c_str(), O_WRONLY | O_NONBLOCK);
  if (writer >= 0) ::close(writer);
  // The reader must finish before the test goes on. Its late result is dropped, so an empty
  // optional means "took too long" even if the read ended after the release.
  pending.wait();
  return std::nullopt;
}

void MakeFifo(const fs::path& path) {
  fs::create_directories(path.parent_path());
  // A failed ASSERT leaves only this helper, not the calling test, though the test is still marked
  // as failed.
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
}

// The target need not exist. A relative target is resolved from the folder that holds the link,
// not from the working directory.
void MakeLink(const fs::path& path, const fs::path& target) {
  fs::create_directories(path.parent_path());
  fs::create_symlink(target, path);
}

// A file of `size` bytes that takes no room on disk.
void MakeSparse(const fs::path& path, std::uint64_t size) {
  // The file must exist before resize_file can grow it, so it is first created empty and closed.
  // The added length reads as zeros without ever being written.
  fs::create_directories(path.parent_path());
  std::ofstream(path).close();
  fs::resize_file(path, size);
}

TEST_F(NotAFileTest, AFifoDoesNotHangTheReadOfATablePictureOrSound) {
  kit::testing::UseHeadless(true);
  ASSERT_EQ(kit::InitKit(), 0);
  for (bool archives : {true, false}) {
    kit::SetUseArchive(archives ? 1 : 0);
    // The two rounds use separate folders, on/ and off/, since mkfifo fails on a path that already
    // exists. The working directory is then set two levels above the FIFO, so the relative path
    // file/charaData.csv names it.
    const fs::path fifo = directory_ / (archives ? "on" : "off") / "file" / "charaData.csv";
    MakeFifo(fifo);
    fs::current_path(fifo.parent_path().parent_path());
    struct Case {
      const char* what;
      std::function<int()> load;
      // The value that means refusal differs by loader: 0 from OpenDataFile, -1 from LoadImage and
      // LoadSound.
      int refused;
    } cases[] = {
        {"table", [] { return kit::OpenDataFile("file/charaData.csv", 0); }, 0},
        {"picture", [] { return kit::LoadImage("file/charaData.csv", 0); }, -1},
        {"sound", [] { return kit::LoadSound("file/charaData.csv", 3, -1); }, -1},
    };
    for (const Case& c : cases) {
      ::testing::internal::CaptureStderr();
      const auto result = WithinSeconds<int>(c.load, fifo);
      // The capture ends before the assertions, because a failed ASSERT returns from the test and
      // would otherwise leave stderr captured.
      const std::string said = ::testing::internal::GetCapturedStderr();
      ASSERT_TRUE(result.has_value()) << c.what << " hung on a FIFO";
      EXPECT_EQ(*result, c.refused) << c.what;
    }
  }
  kit::EndKit();
}

TEST_F(NotAFileTest, ALinkToDevZeroIsRefusedWithItsPathNamed) {
  // /dev/zero never reaches an end, so reading it until end of file would not finish. The link
  // itself is an ordinary name in the folder; what it leads to has to be checked.
  MakeLink("file/charaData.csv", "/dev/zero");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(kit::OpenDataFile("file/charaData.csv", 0), 0);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("charaData.csv"), std::string::npos) << said;
}

TEST_F(NotAFileTest, OnlyRegularFilesOfASaneSizeAreRead) {
  // The content "linked" is 6 bytes long, which is the size expected in the first row.
  WriteLoose("target.csv", "linked");
  // By size: a failure must not print 64 MB.
  struct Case {
    const char* what;
    std::function<void()> make;
    // An empty optional is a refusal, not a size of 0. The /dev/null row depends on this: reading
    // that device would give 0 bytes, yet it must be refused.
    std::optional<std::size_t> servedSize;
  } cases[] = {
      {"a link to a regular file is followed", [] { MakeLink("file/x.csv", fs::absolute("target.csv")); }, 6},
      {"a link to nothing", [] { MakeLink("file/x.csv", "nowhere.csv"); }, std::nullopt},
      {"a folder", [] { fs::create_directories("file/x.csv"); }, std::nullopt},
      {"a character device", [] { MakeLink("file/x.csv", "/dev/null"); }, std::nullopt},
      {"a file just at the limit", [] { MakeSparse("file/x.csv", kit::detail::kMaxDataFileBytes); },
       kit::detail::kMaxDataFileBytes},
      {"a file one byte past the limit", [] { MakeSparse("file/x.csv", kit::detail::kMaxDataFileBytes + 1); },
       std::nullopt},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int useArchive : {0, 1}) {
      // The number also counts the archive setting, so six cases run twice in twelve fresh folders
      // and make() never meets a path that is already there.
      const fs::path folder = directory_ / ("case" + std::to_string(number++));
      fs::create_directories(folder);
      fs::current_path(folder);
      // The first case takes the absolute path of target.csv when make() runs, which is after the
      // change of directory, so each folder needs its own copy.
      fs::copy_file(directory_ / "target.csv", "target.csv");
      c.make();
      // No archive is made for these cases, so both settings end at the plain file and must apply
      // the same rules to it.
      kit::SetUseArchive(useArchive);
      ::testing::internal::CaptureStderr();
      const auto served = Served("file/x.csv");
      ::testing::internal::GetCapturedStderr();
      std::optional<std::size_t> size;
      if (served) size = served->size();
      EXPECT_EQ(size, c.servedSize) << "archives " << useArchive;
    }
  }
}

TEST_F(NotAFileTest, AnArchiveThatIsNoFileHidesTheLooseFilesAndServesNothing) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
  } cases[] = {
      {"a FIFO", [](const fs::path& path) { MakeFifo(path); }},
      {"a link to /dev/zero", [](const fs::path& path) { MakeLink(path, "/dev/zero"); }},
      {"a folder", [](const fs::path& path) { fs::create_directories(path); }},
      {"a file past the archive limit",
       [](const fs::path& path) { MakeSparse(path, kit::detail::kMaxArchiveBytes + 1); }},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = directory_ / ("case" + std::to_string(number++));
    // A readable plain file lies beside each bad archive: a fallback to it would show as "plain"
    // instead of nothing.
    WriteLoose(folder / "file" / "charaData.csv", "plain");
    c.make(folder / "file.dat");
    fs::current_path(folder);
    kit::SetArchiveKey(kTestKey);
    ::testing::internal::CaptureStderr();
    // Two optionals are nested here: the outer one is empty if the read hung, the inner one if the
    // kit served nothing. Only the second is expected.
    const auto served = WithinSeconds<std::optional<std::string>>([] { return Served("file/charaData.csv"); },
                                                                  folder / "file.dat");
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(served.has_value()) << "hung";
    EXPECT_EQ(*served, std::nullopt);
    // The message must hold the archive's full path, although the caller asked for a relative path
    // to a different file.
    EXPECT_NE(said.find((folder / "file.dat").string()), std::string::npos) << said;
  }
}

}  // namespace
