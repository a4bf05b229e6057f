// The kit's line reader for data files. A file is read whole when it is
// opened and then handed out line by line with the rules the table readers
// rely on: CR LF ends a line, a double-byte character is never split, a line
// is at most size - 1 bytes. Each read keeps a report of what it did with the
// line (how it ended, the line ends it took into the text), which the game's
// data check explains instead of reading the bytes again.
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/data_file_source.h"
#include "platform/files/regular_file.h"
#include "platform/kit.h"
#include "platform/text/cp932.h"

namespace kit {
namespace {

struct OpenDataFileState {
  std::vector<std::uint8_t> bytes;
  std::size_t position = 0;
  // File line (from 1) at `position`, and where the text of the last read began.
  int lineAtPosition = 1;
  int lineOfLastRead = 0;
  DataLineReport lastReport;
};

// Handles count up and are never handed out twice while the counter lasts,
// so a closed handle finds nothing instead of another file's bytes.
struct DataFileRegistry {
  std::map<int, OpenDataFileState> files;
  int nextHandle = 1;
};

DataFileRegistry& Registry() {
  static DataFileRegistry registry;
  return registry;
}

OpenDataFileState* FindFile(int handle) {
  auto& files = Registry().files;
  const auto found = files.find(handle);
  return found == files.end() ? nullptr : &found->second;
}

int NewHandle() {
  DataFileRegistry& registry = Registry();
  // After two billion opens the counter starts again, skipping handles that
  // are still open.
  while (registry.nextHandle <= 0 || registry.files.count(registry.nextHandle) != 0) {
    registry.nextHandle = registry.nextHandle == std::numeric_limits<int>::max() || registry.nextHandle <= 0
                              ? 1
                              : registry.nextHandle + 1;
  }
  const int handle = registry.nextHandle;
  registry.nextHandle = handle == std::numeric_limits<int>::max() ? 1 : handle + 1;
  return handle;
}

// Moves the file position to `newPosition`, counting the CR LF pairs passed.
void Advance(OpenDataFileState& file, std::size_t newPosition) {
  for (std::size_t i = file.position; i < newPosition; ++i) {
    if (file.bytes[i] == '\n' && i > 0 && file.bytes[i - 1] == '\r') ++file.lineAtPosition;
  }
  file.position = newPosition;
}

}  // namespace

int OpenDataFile(const char* path, int /*async: files are read at once*/) {
  auto bytes = detail::ReadWholeDataFile(path);
  if (!bytes) return 0;
  const int handle = NewHandle();
  OpenDataFileState& file = Registry().files[handle];
  file.bytes = std::move(*bytes);
  return handle;
}

int ReadDataLine(char* buffer, int size, int handle) {
  OpenDataFileState* file = FindFile(handle);
  if (file == nullptr || buffer == nullptr || size < 1) return -1;
  if (file->position >= file->bytes.size()) return -1;

  const std::uint8_t* start = file->bytes.data() + file->position;
  const std::size_t remaining = file->bytes.size() - file->position;
  const std::size_t readCount = std::min<std::size_t>(remaining, static_cast<std::size_t>(size - 1));

  const std::size_t before = file->position;  // for the byte before the text
  const auto byteBefore = [&](std::size_t i) -> int {
    if (i > 0) return start[i - 1];
    return before > 0 ? file->bytes[before - 1] : -1;
  };
  DataLineReport report;
  std::size_t textLength = readCount;  // bytes that go into the buffer
  std::size_t consumed = readCount;    // bytes the file position moves on
  bool stopped = false;                // at a CR LF or a NUL
  std::size_t i = 0;
  while (i < readCount) {
    const std::uint8_t byte = start[i];
    if (detail::IsCp932LeadByte(byte)) {
      if (i + 1 < readCount) {
        // The partner byte is taken without looking at it; when it is a line
        // end's CR, the next line is read into this one.
        if (start[i + 1] == '\r' && i + 2 < remaining && start[i + 2] == '\n') {
          report.leadBytesBeforeCrLf.push_back(byte);
        }
        i += 2;
        continue;
      }
      // The partner was not read. It waits for the next read, unless the file
      // ends here or the lead byte is all this read got (reading must move on).
      if (i + 1 < remaining && i > 0) {
        textLength = i;
        consumed = i;
      }
      break;
    }
    if (byte == '\0') {
      textLength = i;  // the rest of what was read is skipped
      report.end = DataLineEnd::kNul;
      for (std::size_t k = i + 1; k < readCount; ++k) {
        if (start[k] == '\n' && start[k - 1] == '\r') ++report.lineEndsSkipped;
      }
      stopped = true;
      break;
    }
    if (byte == '\r') {
      // A CR LF whose LF lies just past the bytes read still ends the line,
      // so a line of size - 2 bytes is not merged into the next one.
      if (i + 1 < remaining && start[i + 1] == '\n') {
        textLength = i;
        consumed = i + 2;
        report.end = DataLineEnd::kCrLf;
        stopped = true;
        break;
      }
      ++report.loneCrs;
    }
    if (byte == '\n' && byteBefore(i) != '\r') ++report.loneLfs;
    ++i;
  }
  if (!stopped) report.end = consumed < remaining ? DataLineEnd::kCut : DataLineEnd::kFileEnd;

  for (std::size_t k = 0; k < textLength; ++k) buffer[k] = static_cast<char>(start[k]);
  buffer[textLength] = '\0';
  file->lineOfLastRead = file->lineAtPosition;
  file->lastReport = std::move(report);
  Advance(*file, file->position + consumed);
  return 0;
}

int AtDataFileEnd(int handle) {
  const OpenDataFileState* file = FindFile(handle);
  if (file == nullptr) return 1;
  return file->position >= file->bytes.size() ? 1 : 0;
}

int DataLineNumber(int handle) {
  const OpenDataFileState* file = FindFile(handle);
  return file == nullptr ? 0 : file->lineOfLastRead;
}

DataLineReport LastDataLineReport(int handle) {
  const OpenDataFileState* file = FindFile(handle);
  return file == nullptr ? DataLineReport{} : file->lastReport;
}

int CloseDataFile(int handle) { return Registry().files.erase(handle) == 1 ? 0 : -1; }

}  // namespace kit

namespace kit {

int RefusedDataFileCount() { return static_cast<int>(detail::RefusedDataFileLines().size()); }

const char* RefusedDataFile(int index) {
  const std::vector<std::string>& lines = detail::RefusedDataFileLines();
  if (index < 0 || static_cast<std::size_t>(index) >= lines.size()) return "";
  // The game's texts are CP932; the lines are kept as the file system
  // names the paths (UTF-8).
  static std::string shown;
  shown = detail::Utf8ToCp932(lines[static_cast<std::size_t>(index)]);
  return shown.c_str();
}

int DataFileRefused(const char* path) { return path != nullptr && detail::IsRefusedDataPath(path) ? 1 : 0; }

}  // namespace kit
