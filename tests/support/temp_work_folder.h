// A fresh temporary folder made the working folder for as long as the object
// lives (the game's data paths are relative to the working folder); the
// destructor goes back to the previous working folder and removes it.
#pragma once

#include <filesystem>
#include <string_view>

namespace test_support {

class TempWorkFolder {
 public:
  // The folder is named after `prefix` with a unique ending. Throws when it
  // cannot be made or entered.
  explicit TempWorkFolder(std::string_view prefix);
  ~TempWorkFolder();
  TempWorkFolder(const TempWorkFolder&) = delete;
  TempWorkFolder& operator=(const TempWorkFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

}  // namespace test_support
