// Where the kit's data files come from. Every read of a picture, a sound, a
// table or a script goes through here, so the file system encoding (UTF-8)
// and the archive look-up live in one place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kit::detail {

// The whole content of the data file at a CP932 path relative to the working
// directory; nothing when it cannot be read.
std::optional<std::vector<std::uint8_t>> ReadWholeDataFile(const char* cp932Path);

// The file system path (UTF-8) of a CP932 data path.
std::string DataPathToFileSystem(const char* cp932Path);

}  // namespace kit::detail
