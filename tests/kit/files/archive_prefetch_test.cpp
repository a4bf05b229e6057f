// Decrypting ahead: reads racing the workers get each entry's own bytes in
// any order and as often as asked, refusals found by a worker are reported
// by the read as before, unread entries stay within the archive's size, and
// forgetting an archive leaves no worker running.
#include "platform/files/archive_prefetch.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <random>
#include <thread>

#include "kit/files/archive_fixture.h"
#include "platform/files/archive_reader.h"
#include "platform/files/data_file_source.h"
#include "platform/kit.h"
#include "platform/kit_testing.h"

namespace {

namespace fs = std::filesystem;
using kit::detail::ArchiveEntry;
using kit::detail::ArchivePrefetch;
using kit::detail::DataArchive;
using kit::detail::EntryOutcome;

using ArchivePrefetchTest = ArchiveFolderTest;

// Entries of different sizes and contents, so bytes handed to the wrong
// name show.
std::vector<ArchiveEntry> ManyEntries(int count) {
  std::mt19937 engine(11);
  std::vector<ArchiveEntry> entries;
  for (int i = 0; i < count; ++i) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(i * 37 % 5000 + i));
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(engine());
    entries.push_back({"graphic/entry" + std::to_string(i) + ".png", std::move(bytes)});
  }
  return entries;
}

std::vector<std::uint8_t> Packed(const std::vector<ArchiveEntry>& entries) {
  const fs::path scratch = "scratch.zip";
  EXPECT_EQ(kit::detail::WriteDataArchive(scratch.string(), entries, kTestKey), "");
  std::ifstream in(scratch, std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  fs::remove(scratch);
  return bytes;
}

// Opens handles on an archive held in memory, as the prefetch's pumps ask.
ArchivePrefetch::HandleOpener HandlesOn(const std::vector<std::uint8_t>& packed) {
  return [&packed]() -> zip* {
    zip_source_t* source = zip_source_buffer_create(packed.data(), packed.size(), 0, nullptr);
    zip* handle = zip_open_from_source(source, ZIP_RDONLY, nullptr);
    if (handle == nullptr) zip_source_free(source);
    return handle;
  };
}

int RunningThreads() {
  return static_cast<int>(std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()));
}

TEST_F(ArchivePrefetchTest, ReadsRacingTheWorkersGetEachEntrysOwnBytes) {
  const std::vector<ArchiveEntry> entries = ManyEntries(80);
  const std::vector<std::uint8_t> packed = Packed(entries);
  WriteBytes("file.dat", packed);
  std::vector<std::size_t> forward(entries.size());
  std::iota(forward.begin(), forward.end(), 0);
  std::vector<std::size_t> reverse(forward.rbegin(), forward.rend());
  std::vector<std::size_t> shuffled = forward;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
  struct Case {
    const char* order;
    const std::vector<std::size_t>& indexes;
  } cases[] = {{"reverse", reverse}, {"forward", forward}, {"shuffled", shuffled}};
  for (const Case& c : cases) {
    for (bool fromFile : {false, true}) {
      SCOPED_TRACE(std::string(c.order) + (fromFile ? " from the file" : " from memory"));
      auto archive = fromFile ? DataArchive::OpenFile("file.dat", kTestKey)
                              : DataArchive::OpenBytes(packed, kTestKey, "file.dat");
      ASSERT_TRUE(archive->Usable());
      // Read twice: the second read finds the entry given out already.
      for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i : c.indexes) EXPECT_EQ(archive->Read(entries[i].name), entries[i].bytes) << i;
      }
    }
  }
}

TEST_F(ArchivePrefetchTest, ADamagedEntryFoundAheadIsReportedByItsRead) {
  std::vector<ArchiveEntry> entries = ManyEntries(40);
  std::vector<std::uint8_t> packed = Packed(entries);
  // The second entry's stored bytes begin after the first entry, its own
  // local header, name and extra field; a flipped byte there fails the
  // authentication code. (The first entry confirms the key when the archive
  // opens: damage there refuses the whole archive.)
  auto field = [&packed](std::size_t at, int bytes) {
    std::size_t value = 0;
    for (int i = bytes; i-- > 0;) value = value << 8 | packed[at + static_cast<std::size_t>(i)];
    return value;
  };
  const std::size_t firstData = 30 + field(26, 2) + field(28, 2);
  ASSERT_GT(field(18, 4), 0u);
  const std::size_t second = firstData + field(18, 4);
  ASSERT_EQ(field(second, 4), 0x04034b50u);
  const std::size_t data = second + 30 + field(second + 26, 2) + field(second + 28, 2);
  packed[data + 20] ^= 0x01;
  // A refusal is reported once a run, so the name is this test's own.
  const std::string archiveName = (directory_ / "damaged.dat").string();
  auto archive = DataArchive::OpenBytes(std::move(packed), kTestKey, archiveName);
  ASSERT_TRUE(archive->Usable());
  ::testing::internal::CaptureStderr();
  for (std::size_t i = entries.size(); i-- > 0;) {
    if (i != 1) {
      EXPECT_EQ(archive->Read(entries[i].name), entries[i].bytes);
    }
  }
  EXPECT_EQ(archive->Read(entries[1].name), std::nullopt);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find(archiveName + ": entry " + entries[1].name + ": "), std::string::npos) << said;
}

TEST_F(ArchivePrefetchTest, ForgettingArchivesLeavesNoWorkerRunning) {
  WriteBytes("file.dat", Packed(ManyEntries(200)));
  // The kit's worker pool lives as long as the process; what must not stay
  // behind is any work of a forgotten archive.
  kit::detail::WorkPool& pool = kit::detail::WorkPool::Shared();
  const int before = RunningThreads();
  struct Case {
    const char* what;
    bool kitStarted;
    void (*forget)();
  } cases[] = {
      {"a new key", false, [] { kit::SetArchiveKey(kTestKey); }},
      {"archives switched off", false, [] { kit::SetUseArchive(0); }},
      {"a new extension", false, [] { kit::SetArchiveExtension("dat"); }},
      {"the end of the kit", true, [] { kit::EndKit(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kit::SetUseArchive(1);
    if (c.kitStarted) {
      kit::testing::UseHeadless(true);
      ASSERT_EQ(kit::InitKit(), 0);
    }
    // One read, then forgotten while the workers are still busy with the rest.
    EXPECT_EQ(Served("file/graphic/entry3.png")->size(), 3u * 37 + 3);
    c.forget();
    EXPECT_EQ(RunningThreads(), before);
    EXPECT_EQ(pool.Unfinished(), 0);
  }
}

// Holds a worker in the moment after a task's work, before its pool counts
// the task as finished, once the test arms it: let go when the test says
// so, or after a while when the code under test (rightly) waits for that
// very task.
struct TaskEndHold {
  std::mutex mutex;
  std::condition_variable changed;
  bool armed = false;
  bool held = false;
  bool released = false;
};
TaskEndHold taskEndHold;

void HoldTaskEnd() {
  std::unique_lock lock(taskEndHold.mutex);
  if (!taskEndHold.armed) return;
  taskEndHold.armed = false;
  taskEndHold.held = true;
  taskEndHold.changed.notify_all();
  taskEndHold.changed.wait_for(lock, std::chrono::milliseconds(300), [] { return taskEndHold.released; });
}

TEST_F(ArchivePrefetchTest, ForgettingWaitsForAPumpThatHasJustQueuedItselfAgain) {
  // A pump's task decrypts an entry and queues the pump again as its last
  // step; for a moment after, the pool still has the old task in hand. An
  // archive forgotten in that moment must wait for the old task as well as
  // drop the new one, or the pool goes on running work of a forgotten
  // archive.
  const std::vector<ArchiveEntry> entries = ManyEntries(4);
  const std::vector<std::uint8_t> packed = Packed(entries);
  std::vector<ArchivePrefetch::Entry> order;
  for (std::uint64_t i = 0; i < entries.size(); ++i) order.push_back({i, entries[i].name, 100});
  kit::detail::WorkPool pool(1);
  {
    const std::lock_guard lock(taskEndHold.mutex);
    taskEndHold.armed = true;
    taskEndHold.held = false;
    taskEndHold.released = false;
  }
  kit::testing::SetAfterTaskWork(HoldTaskEnd);
  struct Unhook {
    ~Unhook() { kit::testing::SetAfterTaskWork(nullptr); }
  } unhook;
  auto prefetch = std::make_unique<ArchivePrefetch>(
      order,
      HandlesOn(packed),
      [](zip*, std::uint64_t) { return EntryOutcome{std::vector<std::uint8_t>(10), {}}; }, 1, 1 << 20, &pool);
  {
    std::unique_lock lock(taskEndHold.mutex);
    ASSERT_TRUE(taskEndHold.changed.wait_for(lock, std::chrono::seconds(10), [] { return taskEndHold.held; }));
  }
  prefetch.reset();
  const int unfinished = pool.Unfinished();
  {
    const std::lock_guard lock(taskEndHold.mutex);
    taskEndHold.released = true;
  }
  taskEndHold.changed.notify_all();
  EXPECT_EQ(unfinished, 0);
}

TEST_F(ArchivePrefetchTest, UnreadEntriesStayWithinTheBudget) {
  const std::vector<ArchiveEntry> entries = ManyEntries(30);
  const std::vector<std::uint8_t> packed = Packed(entries);
  constexpr std::uint64_t kEntryBytes = 1000;
  std::vector<ArchivePrefetch::Entry> order;
  for (std::uint64_t i = 0; i < entries.size(); ++i) order.push_back({i, entries[i].name, kEntryBytes});
  std::atomic<int> decrypted = 0;
  {
    ArchivePrefetch prefetch(
        order,
        HandlesOn(packed),
        [&decrypted](zip*, std::uint64_t) {
          ++decrypted;
          return EntryOutcome{std::vector<std::uint8_t>(kEntryBytes), {}};
        },
        4, 3 * kEntryBytes);
    // The workers charge each entry before they decrypt it, stop at the
    // budget and wait for reads; given time, they would have done all thirty
    // otherwise.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_LE(decrypted.load(), 3);
    EXPECT_LE(prefetch.PeakHeldBytes(), 3 * kEntryBytes);
    // Reading the first makes room for more.
    const std::optional<EntryOutcome> first = prefetch.Take(0);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->bytes->size(), kEntryBytes);
  }
}

// Starts the peak memory of this process afresh; false when the system
// cannot.
bool ResetPeakMemory() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.close();
  return static_cast<bool>(clear);
}
// The peak memory of this process since the last reset, in bytes.
std::optional<std::uint64_t> PeakMemory() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  }
  return std::nullopt;
}
std::optional<std::uint64_t> CurrentMemory() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  }
  return std::nullopt;
}

TEST_F(ArchivePrefetchTest, AZipBombStaysWithinTheBudgetWhateverTheCoreCount) {
  // Small entries that inflate to 8 MB each, more of them than workers: a
  // worker charges an entry's stated size before inflating it, so none of
  // them is inflated ahead (each alone is larger than the whole archive),
  // however many cores the machine reports.
  constexpr std::size_t kEntries = 16;
  constexpr std::size_t kInflated = 8u << 20;
  {
    std::vector<ArchiveEntry> bombs;
    for (std::size_t i = 0; i < kEntries; ++i) {
      bombs.push_back({"bomb" + std::to_string(i) + ".csv", std::vector<std::uint8_t>(kInflated, 0)});
    }
    ASSERT_EQ(kit::detail::WriteDataArchive("bomb.dat", bombs, kTestKey, true), "");
  }
  const std::uint64_t archiveBytes = fs::file_size("bomb.dat");
  ASSERT_LT(archiveBytes, kInflated);
  // The many-core case first: memory the allocator keeps from one run
  // would hide the next run's growth.
  for (int cores : {16, 2}) {
    SCOPED_TRACE(cores);
    kit::testing::SetReportedCores(cores);
    if (!ResetPeakMemory()) GTEST_SKIP() << "this system cannot reset the peak memory";
    const std::uint64_t before = CurrentMemory().value_or(0);
    {
      auto archive = DataArchive::OpenFile("bomb.dat", kTestKey);
      ASSERT_TRUE(archive->Usable());
      // Time for every worker to take what it may; forgetting the archive
      // waits for entries in hand.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    const std::uint64_t peak = PeakMemory().value_or(0);
    const std::uint64_t growth = peak > before ? peak - before : 0;
    std::printf(
        "zip bomb of %zu entries of %zu MB in %llu KB, %d cores reported: peak memory %llu KB above "
        "the start (budget %llu KB)\n",
        kEntries, kInflated >> 20, static_cast<unsigned long long>(archiveBytes >> 10), cores,
        static_cast<unsigned long long>(growth >> 10), static_cast<unsigned long long>(archiveBytes >> 10));
    RecordProperty("peak_kb_" + std::to_string(cores) + "_cores", std::to_string(growth >> 10));
    // Not one entry inflated ahead (the key check reads the first one in
    // pieces and keeps nothing).
    EXPECT_LT(growth, kInflated);
  }
  kit::testing::SetReportedCores(0);
}

}  // namespace
