// A fresh temporary working directory with archives switched on under a test
// key, and helpers that write loose files and archives into it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/archive_writer.h"

inline constexpr char kTestKey[] = "abcdefghijklm";
inline constexpr char kOtherKey[] = "zyxwvutsrqpon";

class ArchiveFolderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes `text` to the file at `path` (UTF-8, below the working directory).
  static void WriteLoose(const std::filesystem::path& path, const std::string& text);
  // Writes an archive at `path` with entries of text content.
  static void WriteArchive(const std::filesystem::path& path,
                           const std::vector<std::pair<std::string, std::string>>& entries,
                           const std::string& key = kTestKey);
  static std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
  static void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

  // What the kit's data-file layer serves for a CP932 data path, as text.
  static std::optional<std::string> Served(const char* cp932Path);

  std::filesystem::path directory_;
  std::filesystem::path previous_;
};

std::vector<std::uint8_t> Bytes(const std::string& text);
