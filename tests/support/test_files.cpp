/*
 * Writes and reads whole files in binary mode, so line ends and CP932 bytes pass through
 * unchanged.
 */
#include "tests/support/test_files.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace test_support {

bool WriteFile(const std::string& path, std::string_view bytes) {
  const std::filesystem::path file(path);
  std::error_code failed;
  // A bare file name has no folder to make. Folders that exist already are no error.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), failed);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return !failed && static_cast<bool>(out);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace test_support
