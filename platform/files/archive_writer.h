// Writing a data archive (the packer's and the tests' side of
// archive_reader.h): a zip file whose entries are all encrypted with WinZip
// AES-256 under the key, named by the raw CP932 bytes of their paths.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kit::detail {

struct ArchiveEntry {
  std::string name;  // CP932, '/' between folders
  std::vector<std::uint8_t> bytes;
};

// Writes `entries` to a new archive at `path` (UTF-8), replacing any file
// there. Empty when it worked, else what went wrong.
//
// Entries are stored, not deflated, unless asked: the game's pictures and
// music are compressed already, and the zip library checks an entry's
// authentication code only when its stored bytes are read to their end,
// which inflating stops short of.
std::string WriteDataArchive(const std::string& path, const std::vector<ArchiveEntry>& entries,
                             const std::string& key, bool deflate = false);

// Whether the zip library of this build can write AES-256 entries.
bool ArchiveEncryptionAvailable();

}  // namespace kit::detail
