// The packer: builds a data archive from a folder.
//
//   velmaria_pack FOLDER ARCHIVE [--key KEY]
//
// Every regular file below FOLDER becomes an entry named by its path below
// FOLDER, converted from the file system's UTF-8 to the CP932 bytes the game
// asks for ("graphic/title/タイトル01.png"), encrypted under KEY (13 lowercase
// letters; the build's own key when not given). A name without a CP932 form,
// a file that is not a regular file or one too large for the game to read
// stops the packing with the file named, and no archive is left behind.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/archive_writer.h"
#include "platform/cp932.h"
#include "platform/regular_file.h"

#ifndef VELMARIA_ARCHIVE_KEY
#define VELMARIA_ARCHIVE_KEY ""
#endif

namespace {

namespace fs = std::filesystem;

int Usage(const char* problem) {
  if (problem != nullptr) std::fprintf(stderr, "velmaria_pack: %s\n", problem);
  std::fprintf(stderr, "usage: velmaria_pack FOLDER ARCHIVE [--key KEY]\n");
  return 2;
}

bool IsKey(std::string_view key) {
  return key.size() == 13 && std::all_of(key.begin(), key.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// The CP932 name of a UTF-8 path, or empty when a character has no CP932 form.
std::string Cp932Name(const std::string& utf8) {
  std::string cp932 = kit::detail::Utf8ToCp932(utf8);
  if (kit::detail::Cp932ToUtf8(cp932) != utf8) return {};
  return cp932;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> positional;
  std::string key = VELMARIA_ARCHIVE_KEY;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--key") {
      if (i + 1 >= argc) return Usage("--key needs a key");
      key = argv[++i];
    } else {
      positional.push_back(argument);
    }
  }
  if (positional.size() != 2) return Usage(nullptr);
  if (!IsKey(key)) return Usage("the key must be 13 lowercase letters (a to z)");
  const fs::path folder = positional[0];
  const fs::path archive = positional[1];

  std::error_code error;
  if (!fs::is_directory(folder, error)) return Usage(("not a folder: " + folder.string()).c_str());
  std::vector<std::string> names;  // UTF-8, relative to the folder
  for (fs::recursive_directory_iterator walk(folder, error), end; !error && walk != end;
       walk.increment(error)) {
    if (walk->is_directory()) continue;
    names.push_back(fs::relative(walk->path(), folder).generic_string());
  }
  if (error) {
    std::fprintf(stderr, "velmaria_pack: cannot list %s: %s\n", folder.c_str(), error.message().c_str());
    return 1;
  }
  // Byte order of the file system names, so the same folder packs the same.
  std::sort(names.begin(), names.end());

  std::vector<kit::detail::ArchiveEntry> entries;
  for (const std::string& name : names) {
    kit::detail::ArchiveEntry entry;
    entry.name = Cp932Name(name);
    if (entry.name.empty()) {
      std::fprintf(stderr, "velmaria_pack: %s: the name has no CP932 form\n", name.c_str());
      return 1;
    }
    const std::string path = (folder / name).string();
    auto bytes = kit::detail::ReadRegularFile(path);
    if (!bytes) {
      std::fprintf(stderr, "velmaria_pack: %s: cannot be packed\n", path.c_str());
      return 1;
    }
    entry.bytes = std::move(*bytes);
    entries.push_back(std::move(entry));
  }

  // Written beside the archive and moved over it only when complete.
  const fs::path partial = archive.string() + ".partial";
  const std::string problem = kit::detail::WriteDataArchive(partial.string(), entries, key);
  if (!problem.empty()) {
    fs::remove(partial, error);
    std::fprintf(stderr, "velmaria_pack: %s\n", problem.c_str());
    return 1;
  }
  fs::rename(partial, archive, error);
  if (error) {
    fs::remove(partial, error);
    std::fprintf(stderr, "velmaria_pack: cannot write %s\n", archive.c_str());
    return 1;
  }
  std::printf("velmaria_pack: %zu files into %s\n", entries.size(), archive.c_str());
  return 0;
}
