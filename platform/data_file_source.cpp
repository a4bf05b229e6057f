/*
 * Reads a data file whole or not at all, after turning its CP932 path into a UTF-8 one with
 * forward slashes.
 */
#include "platform/data_file_source.h"

#include <cstdio>

#include "platform/cp932.h"

namespace kit::detail {

std::string DataPathToFileSystem(const char* cp932Path) {
  if (cp932Path == nullptr) return {};
  // Converted before the backslashes are replaced, because the second byte of a CP932 double-byte
  // character can be 0x5C, the backslash's own code.
  std::string path = Cp932ToUtf8(cp932Path);
  // Paths written with the Windows separator still name the same file.
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

std::optional<std::vector<std::uint8_t>> ReadWholeDataFile(const char* cp932Path) {
  const std::string path = DataPathToFileSystem(cp932Path);
  if (path.empty()) return std::nullopt;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[65536];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  // fread returns 0 at the end and on an error alike; ferror tells them apart and needs the file
  // still open. An empty file gives an empty vector, not nullopt.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return std::nullopt;
  return bytes;
}

}  // namespace kit::detail
