#include "platform/files/data_file_source.h"

#include <unistd.h>

#include <map>
#include <memory>

#include "platform/files/archive_reader.h"
#include "platform/files/data_path.h"
#include "platform/files/regular_file.h"
#include "platform/kit.h"
#include "platform/kit_state.h"
#include "platform/text/cp932.h"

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

namespace {

// A plain file that is there but was not read (a FIFO, too large) is noted
// as refused, so the game can tell it from a missing one.
std::optional<std::vector<std::uint8_t>> ReadPlainDataFile(const std::string& path, const char* cp932Path) {
  auto bytes = ReadRegularFile(path);
  if (!bytes && PathExists(path)) NoteRefusedDataPath(cp932Path);
  return bytes;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadWholeDataFile(const char* cp932Path) {
  if (cp932Path == nullptr || *cp932Path == '\0') return std::nullopt;
  const KitSettings& settings = Kit().settings;
  if (!settings.useArchive || settings.archiveExtension.empty()) {
    return ReadPlainDataFile(DataPathToFileSystem(cp932Path), cp932Path);
  }
  const std::vector<DataPathPart> parts = AbsoluteDataPath(cp932Path, WorkingDirectory());
  if (parts.empty()) return std::nullopt;
  for (std::size_t folders = 1; folders < parts.size(); ++folders) {
    DataArchive* archive = ArchiveAt(JoinFileSystemPath(parts, folders) + "." + settings.archiveExtension);
    if (archive == nullptr) continue;
    const std::string entryName = JoinEntryName(parts, folders);
    auto bytes = archive->Read(entryName);
    // A refused archive hides everything below its folder; a refused entry
    // is refused itself.
    if (!bytes && (!archive->Usable() || archive->Serves(entryName))) NoteRefusedDataPath(cp932Path);
    return bytes;
  }
  return ReadPlainDataFile(JoinFileSystemPath(parts, parts.size()), cp932Path);
}

}  // namespace kit::detail

namespace kit {

using detail::Kit;

// A change of any archive setting forgets which archives were found, so the
// next read looks again with the new settings.
int SetUseArchive(int use) {
  detail::ForgetDataArchives();
  Kit().settings.useArchive = use != 0;
  return 0;
}

int SetArchiveExtension(const char* extension) {
  detail::ForgetDataArchives();
  Kit().settings.archiveExtension = extension != nullptr ? extension : "";
  return 0;
}

int SetArchiveKey(const char* key) {
  detail::ForgetDataArchives();
  Kit().settings.archiveKey = key != nullptr ? key : "";
  return 0;
}

}  // namespace kit
