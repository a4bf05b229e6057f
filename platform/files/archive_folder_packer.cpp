#include "platform/files/archive_folder_packer.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/files/archive_writer.h"
#include "platform/files/regular_file.h"
#include "platform/text/cp932.h"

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
  if (!fs::is_directory(folder, error)) return {"not a folder: " + folder, 0, {}};
  // The archive and its partial file are never packed into themselves, even
  // when they are written inside the folder.
  const std::string partial = archive + ".partial";
  auto isOutput = [&](const fs::path& path) {
    std::error_code ignored;
    for (const std::string& output : {archive, partial}) {
      if (fs::exists(output, ignored) && fs::equivalent(path, output, ignored)) return true;
    }
    return false;
  };

  PackResult result;
  std::vector<std::string> names;  // UTF-8, relative to the folder
  // Links are never followed: a linked folder is not walked into, and a
  // link to a file is not packed (it could lead out of the folder and give
  // an entry a name with "..").
  for (fs::recursive_directory_iterator walk(folder, fs::directory_options::none, error), end;
       !error && walk != end; walk.increment(error)) {
    const fs::file_status status = walk->symlink_status(error);
    if (error) break;
    const std::string shown = walk->path().generic_string();
    if (fs::is_symlink(status)) {
      result.skipped.push_back(shown + ": a symbolic link, not packed");
    } else if (fs::is_directory(status)) {
      continue;
    } else if (!fs::is_regular_file(status)) {
      result.skipped.push_back(shown + ": not a regular file, not packed");
    } else if (isOutput(walk->path())) {
      result.skipped.push_back(shown + ": the archive being written, not packed");
    } else {
      names.push_back(walk->path().lexically_relative(folder).generic_string());
    }
  }
  if (error) return {"cannot list " + folder + ": " + error.message(), 0, result.skipped};
  if (names.empty()) return {folder + " holds no files to pack", 0, result.skipped};
  // Byte order of the file system names, so the same folder packs the same.
  std::sort(names.begin(), names.end());

  std::vector<ArchiveEntry> entries;
  for (const std::string& name : names) {
    ArchiveEntry entry;
    entry.name = Cp932Name(name);
    if (entry.name.empty()) return {name + ": the name has no CP932 form", 0, result.skipped};
    const std::string path = (fs::path(folder) / name).string();
    auto bytes = ReadRegularFile(path);
    if (!bytes) return {path + ": cannot be packed", 0, result.skipped};
    entry.bytes = std::move(*bytes);
    entries.push_back(std::move(entry));
  }

  std::string problem = WriteDataArchive(partial, entries, key);
  if (problem.empty()) {
    fs::rename(partial, archive, error);
    if (error) problem = "cannot write " + archive + ": " + error.message();
  }
  if (!problem.empty()) {
    fs::remove(partial, error);
    return {problem, 0, result.skipped};
  }
  result.files = entries.size();
  return result;
}

}  // namespace kit::detail
