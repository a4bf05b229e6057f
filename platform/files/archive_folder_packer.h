// Packing a folder into a data archive: what the packer tool does, kept in the
// kit so the benchmarks and tests pack the same way.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kit::detail {

struct PackResult {
  std::string problem;  // empty when the archive was written
  std::size_t files = 0;
  // What was left out, one path and why a line ("src/up.csv: a symbolic
  // link, not packed").
  std::vector<std::string> skipped;
};

// Every regular file below `folder` becomes an entry named by its path below
// it, converted from the file system's UTF-8 to CP932, in byte order of the
// names. Only regular files are packed: symbolic links (to files or folders,
// inside the folder or out of it), FIFOs, sockets and devices are left out
// and named in `skipped`, and so are the archive being written and its
// partial file when they lie inside the folder. A name without a CP932 form,
// or a file that cannot be read or is too large for the game, stops the
// packing with the file named, and so does a folder with no file to pack;
// the archive is written beside `archive` and moved over it only when
// complete.
PackResult PackFolder(const std::string& folder, const std::string& archive, const std::string& key);

}  // namespace kit::detail
