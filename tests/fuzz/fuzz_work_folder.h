// What the fuzz targets that read and write files share: a check that stops
// the run, and a working folder of their own, made once, entered for each
// input and removed when the run ends. libFuzzer itself, which may have been
// given relative corpus paths, stays in the folder it was started in.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

inline void Check(bool condition) {
  if (!condition) std::abort();
}

inline std::filesystem::path*& WorkFolder() {
  static std::filesystem::path* folder = nullptr;
  return folder;
}

// Makes the working folder below the temporary folder, named from `prefix`.
inline void MakeWorkFolder(const char* prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  static std::filesystem::path folder(pattern);
  WorkFolder() = &folder;
  std::atexit([] {
    std::error_code ignored;
    if (WorkFolder() != nullptr) std::filesystem::remove_all(*WorkFolder(), ignored);
  });
}

// Runs one input in the working folder and comes back.
class InWorkFolder {
 public:
  InWorkFolder() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(*WorkFolder());
  }
  ~InWorkFolder() { std::filesystem::current_path(previous_); }
  InWorkFolder(const InWorkFolder&) = delete;
  InWorkFolder& operator=(const InWorkFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace fuzz
