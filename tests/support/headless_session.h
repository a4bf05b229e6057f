// The headless kit, started in a fresh temporary working folder for as long
// as the object lives. Whatever holds fonts, pictures or sounds of the kit
// must let them go before the session ends.
#pragma once

#include <filesystem>
#include <string_view>

#include "tests/support/temp_work_folder.h"

namespace test_support {

class HeadlessSession {
 public:
  // Brings the kit back to a fresh process's state and starts it headless in
  // a new folder named after `prefix`. Throws when either fails.
  explicit HeadlessSession(std::string_view prefix);
  // Ends the kit, resets it, and leaves and removes the folder.
  ~HeadlessSession();
  HeadlessSession(const HeadlessSession&) = delete;
  HeadlessSession& operator=(const HeadlessSession&) = delete;

  const std::filesystem::path& Folder() const { return folder_.Path(); }

 private:
  TempWorkFolder folder_;
};

}  // namespace test_support
