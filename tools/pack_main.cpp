// The packer: builds a data archive from a folder.
//
//   velmaria_pack FOLDER ARCHIVE [--key KEY]
//
// Every regular file below FOLDER becomes an entry named by its path below
// FOLDER, converted from the file system's UTF-8 to the CP932 bytes the game
// asks for ("graphic/title/タイトル01.png"), encrypted under KEY (13 lowercase
// letters; the build's own key when not given). Only regular files are
// packed: links (never followed), FIFOs and devices are left out with their
// paths named, and so is the archive itself when it is written inside FOLDER.
// A name without a CP932 form, a file that cannot be read or is too large
// for the game, or a folder with nothing to pack stops the packing with the
// reason, and no archive is left behind.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/archive_folder_packer.h"

#ifndef VELMARIA_ARCHIVE_KEY
#define VELMARIA_ARCHIVE_KEY ""
#endif

namespace {

int Usage(const char* problem) {
  if (problem != nullptr) std::fprintf(stderr, "velmaria_pack: %s\n", problem);
  std::fprintf(stderr, "usage: velmaria_pack FOLDER ARCHIVE [--key KEY]\n");
  return 2;
}

bool IsKey(std::string_view key) {
  return key.size() == 13 && std::all_of(key.begin(), key.end(), [](char c) { return c >= 'a' && c <= 'z'; });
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
  const kit::detail::PackResult result = kit::detail::PackFolder(positional[0], positional[1], key);
  for (const std::string& skipped : result.skipped)
    std::fprintf(stderr, "velmaria_pack: %s\n", skipped.c_str());
  if (!result.problem.empty()) {
    std::fprintf(stderr, "velmaria_pack: %s\n", result.problem.c_str());
    return 1;
  }
  std::printf("velmaria_pack: %zu files into %s\n", result.files, positional[1].c_str());
  return 0;
}
