// The kit's plain files in the working folder (the save file): replacing one
// so that a power cut never leaves it half written, and setting one aside
// under a name that no other file holds.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/text/cp932.h"
#include "platform/kit.h"

namespace kit {
namespace {

// The names tried for a file set aside: the suffix, then the suffix with .1
// to .999.
constexpr int kMostAsideNumbers = 999;

std::string Utf8Path(const char* path) { return detail::Cp932ToUtf8(path); }

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool WriteAll(int descriptor, const char* bytes, std::size_t size) {
  std::size_t written = 0;
  while (written < size) {
    const ssize_t done = ::write(descriptor, bytes + written, size - written);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    written += static_cast<std::size_t>(done);
  }
  return true;
}

// Flushes a folder's entries (a rename or a new name in it) to disk. A file
// system that cannot flush folders (EINVAL) keeps them as safe as it can.
bool FlushFolder(const std::string& folder) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return false;
  const bool flushed = ::fsync(descriptor) == 0 || errno == EINVAL;
  ::close(descriptor);
  return flushed;
}

// Writes a new file that must not exist yet, flushed to disk.
bool CreateFlushedFile(const std::string& path, const std::vector<char>& bytes) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (descriptor < 0) return false;
  const bool written = WriteAll(descriptor, bytes.data(), bytes.size()) && ::fsync(descriptor) == 0;
  if (::close(descriptor) != 0 || !written) {
    ::unlink(path.c_str());
    return false;
  }
  return true;
}

bool ReadAll(const std::string& path, std::vector<char>& bytes) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ok = false;
    if (got <= 0) break;
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  ::close(descriptor);
  return ok;
}

// Gives the file at `from` the name `to` without replacing a file of that
// name: a second link, then the first one removed. A file system without
// links gets a flushed copy instead. EEXIST in errno when `to` is taken.
bool MoveWithoutReplacing(const std::string& from, const std::string& to) {
  if (::link(from.c_str(), to.c_str()) != 0) {
    if (errno == EEXIST) return false;
    std::vector<char> bytes;
    if (!ReadAll(from, bytes)) return false;
    if (!CreateFlushedFile(to, bytes)) return false;
  }
  return ::unlink(from.c_str()) == 0;
}

}  // namespace

int ReplaceFileDurably(const char* path, const char* bytes, std::size_t size) {
  if (path == nullptr || (bytes == nullptr && size > 0)) return -1;
  const std::string target = Utf8Path(path);
  const std::string temporary = target + ".tmp";
  const int descriptor =
      ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (descriptor < 0) return -1;
  // The new bytes are on the disk before they take the name, and the name is
  // on the disk before the save counts as made: a power cut at any moment
  // leaves the old file or the new one, whole.
  const bool written = WriteAll(descriptor, bytes, size) && ::fsync(descriptor) == 0;
  if (::close(descriptor) != 0 || !written || ::rename(temporary.c_str(), target.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return -1;
  }
  return FlushFolder(FolderOf(target)) ? 0 : -1;
}

int SetFileAside(const char* path, const char* suffix) {
  if (path == nullptr || suffix == nullptr) return -1;
  const std::string from = Utf8Path(path);
  const std::string base = from + Utf8Path(suffix);
  for (int number = 0; number <= kMostAsideNumbers; ++number) {
    const std::string to = number == 0 ? base : base + "." + std::to_string(number);
    if (MoveWithoutReplacing(from, to)) return FlushFolder(FolderOf(from)) ? number : -1;
    if (errno != EEXIST) return -1;
  }
  return -1;
}

}  // namespace kit
