/*
 * Moves a test into its own temporary directory and switches the kit's archives on there, so
 * relative paths in the tests land in it. The write helpers put loose files and archives on disk,
 * and Served reads them back through the kit's data-file layer. The working directory and kit
 * settings are process-wide, so TearDown puts the directory back and resets the kit.
 */
#include "kit/files/archive_fixture.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <random>

#include "platform/files/data_file_source.h"
#include "platform/kit.h"
#include "platform/kit_testing.h"

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

void ArchiveFolderTest::SetUp() {
  previous_ = std::filesystem::current_path();
  // The random number and the process id keep test processes running side by side out of one
  // another's files.
  directory_ =
      std::filesystem::temp_directory_path() /
      ("velmaria-archive-" + std::to_string(std::random_device{}()) + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(directory_);
  std::filesystem::current_path(directory_);
  kit::testing::ResetKit();
  kit::SetUseArchive(1);
  kit::SetArchiveExtension("dat");
  kit::SetArchiveKey(kTestKey);
}

void ArchiveFolderTest::TearDown() {
  kit::detail::ForgetDataArchives();
  kit::testing::ResetKit();
  // Leave the directory before deleting it, or the process would be left in one that no longer
  // exists.
  std::filesystem::current_path(previous_);
  std::filesystem::remove_all(directory_);
}

void ArchiveFolderTest::WriteLoose(const std::filesystem::path& path, const std::string& text) {
  // A bare name such as "file.dat" has no parent, and there is nothing to create.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

void ArchiveFolderTest::WriteArchive(const std::filesystem::path& path,
                                     const std::vector<std::pair<std::string, std::string>>& entries,
                                     const std::string& key) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::vector<kit::detail::ArchiveEntry> archiveEntries;
  for (const auto& [name, text] : entries) archiveEntries.push_back({name, Bytes(text)});
  // A failed assertion returns from this helper only; the calling test runs on.
  ASSERT_EQ(kit::detail::WriteDataArchive(path.string(), archiveEntries, key), "");
  // The look-up remembers which archives exist.
  kit::detail::ForgetDataArchives();
}

std::vector<std::uint8_t> ArchiveFolderTest::ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as empty.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ArchiveFolderTest::WriteBytes(const std::filesystem::path& path,
                                   const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::optional<std::string> ArchiveFolderTest::Served(const char* cp932Path) {
  const auto bytes = kit::detail::ReadWholeDataFile(cp932Path);
  // Nothing served stays distinct from an empty file, which gives "".
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}
