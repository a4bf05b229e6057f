#include "platform/files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <set>
#include <utility>

namespace kit::detail {

namespace {

// What the kit refused this run, once per path and reason, in order.
struct RefusalRecord {
  std::set<std::pair<std::string, std::string>> reported;
  std::vector<std::string> lines;          // "path: reason", UTF-8
  std::set<std::string> refusedDataPaths;  // CP932 data paths whose reading was refused
};
RefusalRecord& Refusals() {
  static RefusalRecord record;
  return record;
}

}  // namespace

void ReportRefusedDataFile(const std::string& path, const std::string& reason) {
  // Many files of one broken archive would otherwise repeat the same line,
  // and an archive of thousands of bad entries would fill the screen.
  constexpr std::size_t kMostReports = 100;
  RefusalRecord& record = Refusals();
  if (record.reported.size() > kMostReports) return;
  if (record.reported.size() == kMostReports) {
    record.reported.emplace();
    record.lines.push_back("more data files refused; not reported");
    std::fprintf(stderr, "Velmaria: more data files refused; not reported\n");
    return;
  }
  if (!record.reported.emplace(path, reason).second) return;
  record.lines.push_back(path + ": " + reason);
  std::fprintf(stderr, "Velmaria: %s: %s\n", path.c_str(), reason.c_str());
}

const std::vector<std::string>& RefusedDataFileLines() { return Refusals().lines; }

void NoteRefusedDataPath(const std::string& cp932Path) { Refusals().refusedDataPaths.insert(cp932Path); }

bool IsRefusedDataPath(const std::string& cp932Path) {
  return Refusals().refusedDataPaths.count(cp932Path) != 0;
}

void ForgetRefusedDataFiles() { Refusals() = RefusalRecord(); }

bool PathExists(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0;
}

OpenedRegularFile OpenRegularFile(const std::string& path, std::uint64_t maxBytes) {
  // O_NONBLOCK: opening a FIFO with no writer returns at once instead of
  // waiting for one; the status check below then refuses it.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) {
    if (errno != ENOENT && errno != ENOTDIR) ReportRefusedDataFile(path, "cannot be opened");
    return {};
  }
  struct stat status;
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    ReportRefusedDataFile(path, "not a regular file, not read");
    return {};
  }
  const auto size = static_cast<std::uint64_t>(status.st_size);
  if (size > maxBytes) {
    ::close(descriptor);
    ReportRefusedDataFile(path, "larger than " + std::to_string(maxBytes >> 20) + " MB, not read");
    return {};
  }
  // Reads block as usual from here on.
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags != -1) ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
  return {descriptor, size};
}

std::optional<std::vector<std::uint8_t>> ReadRegularFile(const std::string& path) {
  const OpenedRegularFile file = OpenRegularFile(path, kMaxDataFileBytes);
  if (file.descriptor < 0) return std::nullopt;
  // The file may grow while it is read: never read past the limit.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.size));
  std::size_t filled = 0;
  bool failed = false;
  for (;;) {
    if (filled == bytes.size()) {
      if (bytes.size() >= kMaxDataFileBytes + 1) break;
      bytes.resize(std::min<std::size_t>(bytes.size() + 65536, kMaxDataFileBytes + 1));
    }
    const ssize_t got = ::read(file.descriptor, bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failed = true;
    if (got <= 0) break;
    filled += static_cast<std::size_t>(got);
  }
  ::close(file.descriptor);
  if (failed) {
    ReportRefusedDataFile(path, "read error");
    return std::nullopt;
  }
  if (filled > kMaxDataFileBytes) {
    ReportRefusedDataFile(path, "larger than " + std::to_string(kMaxDataFileBytes >> 20) + " MB, not read");
    return std::nullopt;
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace kit::detail
