// The kit's files wing: data paths and files, plain and regular files, archives.
//
// Where the kit's data files come from. Every read of a picture, a sound, a
// table or a script goes through here, so the file system encoding (UTF-8),
// the refusal of files that are not regular files and the archive look-up
// live in one place.
//
// With archives switched on (SetUseArchive(1)), a path is made absolute
// against the working directory and its folders are walked from the outermost
// inward; at the first "<folder>.<extension>" that exists, the rest of the
// path names the entry inside that archive, and an archive without the entry
// means the file is missing (no plain file is tried). Without such an archive
// the plain file is read.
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

// Which archives exist, and the opened ones, are remembered for the run;
// changing an archive setting forgets them.
void ForgetDataArchives();

}  // namespace kit::detail
