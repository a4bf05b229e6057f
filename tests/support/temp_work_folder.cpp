/*
 * Makes a uniquely named folder, enters it, and undoes both on destruction. The working folder
 * belongs to the whole process, so nested objects must end in reverse order.
 */
#include "tests/support/temp_work_folder.h"

#include <unistd.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace test_support {

TempWorkFolder::TempWorkFolder(std::string_view prefix) : previous_(std::filesystem::current_path()) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  // mkdtemp replaces the X's in place, so pattern then holds the real name.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "no temporary folder " + pattern);
  }
  path_ = pattern;
  std::filesystem::current_path(path_);
}

TempWorkFolder::~TempWorkFolder() {
  std::error_code ignored;
  // Errors are dropped here, since a destructor must not throw.
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace test_support
