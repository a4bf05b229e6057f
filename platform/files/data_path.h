// A data path as the archive look-up walks it: made absolute against the
// working directory and cut into folders, each with its file system name
// (UTF-8) and its CP932 bytes (what an archive entry is named by).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kit::detail {

struct DataPathPart {
  std::string fileSystem;  // UTF-8
  std::string cp932;
};

// The parts of `cp932Path` from the root, after the parts of
// `workingDirectory` (UTF-8, absolute) unless the path is absolute itself.
// '/' and '\' both separate (a '\' that is the second byte of a double-byte
// character does not); empty and "." parts are dropped and ".." takes back
// the part before it, never above the root.
std::vector<DataPathPart> AbsoluteDataPath(std::string_view cp932Path, std::string_view workingDirectory);

// "/a/b" from the first `count` parts.
std::string JoinFileSystemPath(const std::vector<DataPathPart>& parts, std::size_t count);
// "c/d" (CP932) from the parts after the first `skip`.
std::string JoinEntryName(const std::vector<DataPathPart>& parts, std::size_t skip);

}  // namespace kit::detail
