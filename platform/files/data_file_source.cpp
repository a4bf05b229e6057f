#include "platform/files/data_file_source.h"

#include <unistd.h>

#include <map>
#include <memory>

#include "platform/files/archive_reader.h"
#include "platform/text/cp932.h"
#include "platform/files/data_path.h"
#include "platform/kit_state.h"
#include "platform/files/regular_file.h"

namespace kit::detail {
namespace {

// By the archive's absolute path: the opened archive, or nullptr when no file
// of that name exists.
std::map<std::string, std::unique_ptr<DataArchive>>& KnownArchives() {
  static std::map<std::string, std::unique_ptr<DataArchive>> archives;
  return archives;
}

DataArchive* ArchiveAt(const std::string& path) {
  auto& archives = KnownArchives();
  if (auto found = archives.find(path); found != archives.end()) return found->second.get();
  std::unique_ptr<DataArchive> archive;
  if (PathExists(path)) archive = DataArchive::OpenFile(path, Kit().settings.archiveKey);
  return archives.emplace(path, std::move(archive)).first->second.get();
}

std::string WorkingDirectory() {
  std::string buffer(4096, '\0');
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (buffer.size() >= (1u << 20)) return "/";
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(buffer.find('\0'));
  return buffer;
}

}  // namespace

void ForgetDataArchives() { KnownArchives().clear(); }

std::string DataPathToFileSystem(const char* cp932Path) {
  if (cp932Path == nullptr) return {};
  std::string path = Cp932ToUtf8(cp932Path);
  // Paths written with the Windows separator still name the same file.
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

std::optional<std::vector<std::uint8_t>> ReadWholeDataFile(const char* cp932Path) {
  if (cp932Path == nullptr || *cp932Path == '\0') return std::nullopt;
  const KitSettings& settings = Kit().settings;
  if (!settings.useArchive || settings.archiveExtension.empty()) {
    return ReadRegularFile(DataPathToFileSystem(cp932Path));
  }
  const std::vector<DataPathPart> parts = AbsoluteDataPath(cp932Path, WorkingDirectory());
  if (parts.empty()) return std::nullopt;
  for (std::size_t folders = 1; folders < parts.size(); ++folders) {
    DataArchive* archive = ArchiveAt(JoinFileSystemPath(parts, folders) + "." + settings.archiveExtension);
    if (archive != nullptr) return archive->Read(JoinEntryName(parts, folders));
  }
  return ReadRegularFile(JoinFileSystemPath(parts, parts.size()));
}

}  // namespace kit::detail
