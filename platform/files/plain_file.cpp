// The kit's plain files in the working folder (the save file): reading one
// whole, telling a missing file from one that cannot be read; replacing one
// so that a power cut never leaves it half written; and setting one aside
// under a name that no other file holds.
//
// Every system call goes through the small table of calls below, so that a
// test can see their order and make one of them fail.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/kit_testing.h"
#include "platform/text/cp932.h"
#ifdef __EMSCRIPTEN__
#include "platform/files/page_storage.h"
#endif

namespace kit {
namespace {

// The names tried for a file set aside: the suffix, then the suffix with .1
// to .999.
constexpr int kMostAsideNumbers = 999;

// What the tests asked of the file-system calls, and the error number of the
// last call that failed.
struct PlainFileSeam {
  bool recording = false;
  std::vector<std::string> calls;
  std::vector<testing::FileCallFault> faults;
  std::map<int, std::string> openPaths;  // descriptor -> path, for the record
};
PlainFileSeam& Seam() {
  static PlainFileSeam seam;
  return seam;
}
int lastError = 0;

// Notes a call and says whether a test wants it to fail (errno then set).
bool Called(const char* name, const std::string& path, const std::string& second = {}) {
  PlainFileSeam& seam = Seam();
  if (seam.recording)
    seam.calls.push_back(std::string(name) + " " + path + (second.empty() ? "" : " " + second));
  for (auto fault = seam.faults.begin(); fault != seam.faults.end(); ++fault) {
    if (fault->call == name && fault->path == path) {
      errno = fault->error;
      seam.faults.erase(fault);
      return true;
    }
  }
  return false;
}

std::string PathOf(int descriptor) {
  const auto found = Seam().openPaths.find(descriptor);
  return found == Seam().openPaths.end() ? std::string("?") : found->second;
}

int Open(const std::string& path, int flags, mode_t mode = 0) {
  if (Called("open", path)) return -1;
  const int descriptor = ::open(path.c_str(), flags, mode);
  if (descriptor >= 0) Seam().openPaths[descriptor] = path;
  return descriptor;
}
ssize_t Read(int descriptor, void* buffer, std::size_t size) {
  if (Called("read", PathOf(descriptor))) return -1;
  return ::read(descriptor, buffer, size);
}
ssize_t Write(int descriptor, const void* bytes, std::size_t size) {
  if (Called("write", PathOf(descriptor))) return -1;
  return ::write(descriptor, bytes, size);
}
int Fsync(int descriptor) {
  if (Called("fsync", PathOf(descriptor))) return -1;
  return ::fsync(descriptor);
}
int Close(int descriptor) {
  const std::string path = PathOf(descriptor);
  Seam().openPaths.erase(descriptor);
  if (Called("close", path)) {
    ::close(descriptor);
    return -1;
  }
  return ::close(descriptor);
}
int Rename(const std::string& from, const std::string& to) {
  if (Called("rename", from, to)) return -1;
  return ::rename(from.c_str(), to.c_str());
}
// A rename that never replaces a file: EEXIST when `to` is taken.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (Called("rename-noreplace", from, to)) return -1;
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
  // A file system (or the browser's C library) that cannot rename without
  // replacing: look first. The game is the only writer in its folder (one
  // copy runs at a time).
  struct stat status {};
  if (::lstat(to.c_str(), &status) == 0) {
    errno = EEXIST;
    return -1;
  }
  if (errno != ENOENT) return -1;
  return ::rename(from.c_str(), to.c_str());
}
int Unlink(const std::string& path) {
  if (Called("unlink", path)) return -1;
  return ::unlink(path.c_str());
}
#ifdef __EMSCRIPTEN__
// The page's save folder written to the browser's persistent storage.
int WriteStorage(const std::string& folder) {
  if (Called("store", folder)) return -1;
  if (detail::WriteSavesToPageStorage()) return 0;
  errno = EIO;
  return -1;
}
#endif

int Failed() {
  lastError = errno == 0 ? EIO : errno;
  return -1;
}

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
    const ssize_t done = Write(descriptor, bytes + written, size - written);
    if (done < 0 && errno == EINTR) continue;
    if (done == 0) errno = EIO;
    if (done <= 0) return false;
    written += static_cast<std::size_t>(done);
  }
  return true;
}

// Flushes a folder's entries (a rename or a new name in it) to disk. A file
// system that cannot flush folders (EINVAL) keeps them as safe as it can.
// In the browser the disk is the page's memory, and the entries last once
// the page's persistent storage holds them.
bool FlushFolder(const std::string& folder) {
  const int descriptor = Open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return false;
  const bool flushed = Fsync(descriptor) == 0 || errno == EINVAL;
  const int error = errno;
  Close(descriptor);
  errno = error;
#ifdef __EMSCRIPTEN__
  return flushed && WriteStorage(folder) == 0;
#else
  return flushed;
#endif
}

}  // namespace

int ReadPlainFile(const char* path, std::string& bytes) {
  bytes.clear();
  lastError = 0;
  if (path == nullptr) return kPlainFileMissing;
  const std::string name = Utf8Path(path);
  struct stat status {};
  if (::stat(name.c_str(), &status) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return kPlainFileMissing;
    Failed();
    return kPlainFileUnreadable;
  }
  // Something else in the file's place (a folder) holds no save.
  if (S_ISDIR(status.st_mode)) return kPlainFileMissing;
  const int descriptor = Open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) {
    if (errno == ENOENT) return kPlainFileMissing;  // gone since the look
    Failed();
    return kPlainFileUnreadable;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t got = Read(descriptor, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      Failed();
      Close(descriptor);
      bytes.clear();
      return kPlainFileUnreadable;
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  Close(descriptor);
  return kPlainFileRead;
}

int ReplaceFileDurably(const char* path, const char* bytes, std::size_t size) {
  lastError = 0;
  if (path == nullptr || (bytes == nullptr && size > 0)) {
    lastError = EINVAL;
    return -1;
  }
  const std::string target = Utf8Path(path);
  const std::string temporary = target + ".tmp";
  const int descriptor = Open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (descriptor < 0) return Failed();
  // The new bytes are on the disk before they take the name, and the name is
  // on the disk before the save counts as made: a power cut at any moment
  // leaves the old file or the new one, whole.
  bool done = WriteAll(descriptor, bytes, size) && Fsync(descriptor) == 0;
  int error = errno;
  if (Close(descriptor) != 0 && done) {
    done = false;
    error = errno;
  }
  if (done && Rename(temporary, target) != 0) {
    done = false;
    error = errno;
  }
  if (!done) {
    Unlink(temporary);
    errno = error;
    return Failed();
  }
  // The new file is in place; only its name may not be on the disk yet.
  if (!FlushFolder(FolderOf(target))) {
    Failed();
    return kPlainFileNotFlushed;
  }
  return 0;
}

int SetFileAside(const char* path, const char* suffix, int* folderFlushed) {
  lastError = 0;
  if (folderFlushed != nullptr) *folderFlushed = 0;
  if (path == nullptr || suffix == nullptr) {
    lastError = EINVAL;
    return -1;
  }
  const std::string from = Utf8Path(path);
  const std::string base = from + Utf8Path(suffix);
  for (int number = 0; number <= kMostAsideNumbers; ++number) {
    const std::string to = number == 0 ? base : base + "." + std::to_string(number);
    // A rename needs no right to read the file, only to write the folder.
    if (RenameNoReplace(from, to) == 0) {
      const bool flushed = FlushFolder(FolderOf(from));
      if (!flushed) Failed();
      if (folderFlushed != nullptr) *folderFlushed = flushed ? 1 : 0;
      return number;
    }
    if (errno != EEXIST) return Failed();
  }
  errno = EEXIST;
  return Failed();
}

int PlainFileError() { return lastError; }

namespace detail {

int WriteNewFile(const std::string& path, const void* bytes, std::size_t size) {
  const int descriptor = Open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (descriptor < 0) return errno == 0 ? EIO : errno;
  // The last flush and the close can fail too (a disk that fills up just
  // then): a file cut short is removed, never left looking like a picture.
  bool written = WriteAll(descriptor, static_cast<const char*>(bytes), size) && Fsync(descriptor) == 0;
  int error = errno;
  if (Close(descriptor) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written) return 0;
  Unlink(path);
  return error == 0 ? EIO : error;
}

}  // namespace detail

namespace testing {

void RecordFileCalls(bool record) {
  Seam().recording = record;
  Seam().calls.clear();
}

std::vector<std::string> TakeFileCalls() {
  std::vector<std::string> calls;
  calls.swap(Seam().calls);
  return calls;
}

void FailFileCall(FileCallFault fault) { Seam().faults.push_back(std::move(fault)); }

void ClearFileCallFaults() { Seam().faults.clear(); }

}  // namespace testing
}  // namespace kit
