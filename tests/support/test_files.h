// Whole files written and read back below the working folder.
#pragma once

#include <string>
#include <string_view>

namespace test_support {

// Writes the bytes (CP932 in the tests' literals) over the file, making its
// folders. False on failure.
bool WriteFile(const std::string& path, std::string_view bytes);
// The file's bytes; empty when it cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace test_support
