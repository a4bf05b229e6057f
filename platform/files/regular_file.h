// Opening data files that are real files. A data path may name anything the
// file system holds: a FIFO would block the start for ever, a link to
// /dev/zero would be read until memory runs out. Only regular files (after
// following links) of a sane size are opened; the rest is refused with a
// message naming the path.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kit::detail {

// The largest table, picture or sound the kit reads, and the largest entry
// of an archive.
constexpr std::uint64_t kMaxDataFileBytes = 64ull << 20;
// The largest archive the kit opens (it reads only its directory and the
// entries asked for, never the whole of it).
constexpr std::uint64_t kMaxArchiveBytes = 512ull << 20;

// The file descriptor of the regular file at a file system path, opened for
// reading and without blocking on the open itself, with its size; -1 when the
// path is missing, is not a regular file or is larger than `maxBytes` (the
// last two say so on stderr). The caller closes the descriptor.
struct OpenedRegularFile {
  int descriptor = -1;
  std::uint64_t size = 0;
};
OpenedRegularFile OpenRegularFile(const std::string& path, std::uint64_t maxBytes);

// The whole content of the regular file at `path`, at most
// kMaxDataFileBytes; nothing when it is missing or refused.
std::optional<std::vector<std::uint8_t>> ReadRegularFile(const std::string& path);

// Whether `path` names something that exists (a link to nothing does not).
bool PathExists(const std::string& path);

// Says once per path and reason on stderr why a data file was refused, and
// keeps the line ("path: reason", UTF-8) for the game's own list of problems.
void ReportRefusedDataFile(const std::string& path, const std::string& reason);
// The lines said so far this run, in order.
const std::vector<std::string>& RefusedDataFileLines();
// Notes that reading a data path (CP932, as the game asked for it) was
// refused: its file, archive or entry is there but was not read.
void NoteRefusedDataPath(const std::string& cp932Path);
bool IsRefusedDataPath(const std::string& cp932Path);
// Forgets every refusal (a fresh kit in tests).
void ForgetRefusedDataFiles();

}  // namespace kit::detail
