// Packing a folder into a data archive: what the packer tool does, kept in the
// kit so the benchmarks and tests pack the same way.
#pragma once

#include <cstddef>
#include <string>

namespace kit::detail {

struct PackResult {
  std::string problem;  // empty when the archive was written
  std::size_t files = 0;
};

// Every regular file below `folder` becomes an entry named by its path below
// it, converted from the file system's UTF-8 to CP932, in byte order of the
// names. A name without a CP932 form, or a file that is not a regular file or
// is too large for the game, stops the packing with the file named; the
// archive is written beside `archive` and moved over it only when complete.
PackResult PackFolder(const std::string& folder, const std::string& archive, const std::string& key);

}  // namespace kit::detail
