#include "platform/files/archive_folder_packer.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/files/archive_writer.h"
#include "platform/text/cp932.h"
#include "platform/files/regular_file.h"

namespace kit::detail {
namespace {

namespace fs = std::filesystem;

// The CP932 name of a UTF-8 path, or empty when a character has no CP932 form.
std::string Cp932Name(const std::string& utf8) {
  std::string cp932 = Utf8ToCp932(utf8);
  if (Cp932ToUtf8(cp932) != utf8) return {};
  return cp932;
}

}  // namespace

PackResult PackFolder(const std::string& folder, const std::string& archive, const std::string& key) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) return {"not a folder: " + folder};
  std::vector<std::string> names;  // UTF-8, relative to the folder
  for (fs::recursive_directory_iterator walk(folder, error), end; !error && walk != end;
       walk.increment(error)) {
    if (walk->is_directory()) continue;
    names.push_back(fs::relative(walk->path(), folder).generic_string());
  }
  if (error) return {"cannot list " + folder + ": " + error.message()};
  // Byte order of the file system names, so the same folder packs the same.
  std::sort(names.begin(), names.end());

  std::vector<ArchiveEntry> entries;
  for (const std::string& name : names) {
    ArchiveEntry entry;
    entry.name = Cp932Name(name);
    if (entry.name.empty()) return {name + ": the name has no CP932 form"};
    const std::string path = (fs::path(folder) / name).string();
    auto bytes = ReadRegularFile(path);
    if (!bytes) return {path + ": cannot be packed"};
    entry.bytes = std::move(*bytes);
    entries.push_back(std::move(entry));
  }

  const std::string partial = archive + ".partial";
  std::string problem = WriteDataArchive(partial, entries, key);
  if (problem.empty()) {
    fs::rename(partial, archive, error);
    if (error) problem = "cannot write " + archive + ": " + error.message();
  }
  if (!problem.empty()) {
    fs::remove(partial, error);
    return {problem};
  }
  return {"", entries.size()};
}

}  // namespace kit::detail
