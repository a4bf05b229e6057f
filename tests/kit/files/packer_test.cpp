// Packing a folder: file names on disk are UTF-8, entry names the CP932
// bytes the game asks for; only regular files are packed, everything left
// out is named, and a file the game could not use stops the packing and
// leaves no archive behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kit/files/archive_fixture.h"
#include "platform/files/archive_folder_packer.h"
#include "platform/files/archive_reader.h"

namespace {

namespace fs = std::filesystem;
using PackerTest = ArchiveFolderTest;

TEST_F(PackerTest, FileNamesBecomeCp932EntryNames) {
  // Written by their UTF-8 names, as on disk; the literals below are CP932.
  WriteLoose(fs::path(u8"src/graphic/title/タイトル01.png"), "title");
  // In CP932 this character is the bytes 83 5C, and 5C is also the backslash. The name survives
  // only if its second byte is not taken for a folder separator.
  WriteLoose(fs::path(u8"src/ソ.csv"), "so");
  WriteLoose("src/charaData.csv", "chara");
  const auto result = kit::detail::PackFolder("src", "file.dat", kTestKey);
  ASSERT_EQ(result.problem, "");
  EXPECT_EQ(result.files, 3u);
  auto archive = kit::detail::DataArchive::OpenFile("file.dat", kTestKey);
  EXPECT_EQ(archive->Read("graphic/title/タイトル01.png"), Bytes("title"));
  EXPECT_EQ(archive->Read("ソ.csv"), Bytes("so"));
  EXPECT_EQ(archive->Read("charaData.csv"), Bytes("chara"));
  // The file.dat.partial name must be gone after success as well as after failure.
  EXPECT_FALSE(fs::exists("file.dat.partial"));
}

TEST_F(PackerTest, ANameWithoutACp932FormStopsThePackingAndLeavesNoArchive) {
  WriteLoose("src/charaData.csv", "chara");
  // U+1F600 is an emoji, which CP932 cannot express. The good file beside it must not lead to an
  // archive that holds only part of the folder.
  WriteLoose(fs::path(u8"src/\U0001F600.png"), "x");
  const auto result = kit::detail::PackFolder("src", "file.dat", kTestKey);
  EXPECT_NE(result.problem, "");
  EXPECT_FALSE(fs::exists("file.dat"));
  EXPECT_FALSE(fs::exists("file.dat.partial"));
}

// Sorted so that callers can compare the names without depending on the order in which the packer
// met the files.
std::vector<std::string> SortedEntryNames(const std::string& path) {
  auto archive = kit::detail::DataArchive::OpenFile(path, kTestKey);
  std::vector<std::string> names = archive->EntryNames();
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(PackerTest, OnlyRegularFilesArePackedAndEveryOtherPathIsNamed) {
  // Links are never followed, in or out of the folder; what is left out is
  // named, and the real files are packed all the same.
  struct Case {
    const char* what;
    std::function<void()> make;
    // The full text expected in result.skipped: the path, starting with the folder as it was
    // given, then the reason.
    const char* skipped;
  };
  const std::vector<Case> cases = {
      {"a link to a file outside the folder",
       [] {
         WriteLoose("outside.txt", "secret");
         // The target is resolved from src/, where the link lies, so ../outside.txt is the file
         // written just above.
         fs::create_symlink("../outside.txt", "src/outside.txt");
       },
       "src/outside.txt: a symbolic link, not packed"},
      {"a link to a file inside the folder", [] { fs::create_symlink("charaData.csv", "src/copy.csv"); },
       "src/copy.csv: a symbolic link, not packed"},
      {"a linked sub-folder",
       [] {
         WriteLoose("elsewhere/stage0.csv", "stage");
         // The absolute path is needed because a relative "elsewhere" would be looked for inside
         // src/ and leave a broken link. If the packer followed this link, stage/stage0.csv would
         // turn up among the entry names.
         fs::create_symlink(fs::absolute("elsewhere"), "src/stage");
       },
       "src/stage: a symbolic link, not packed"},
      {"a link to nothing", [] { fs::create_symlink("nowhere", "src/gone.csv"); },
       "src/gone.csv: a symbolic link, not packed"},
      {"a FIFO", [] { ASSERT_EQ(::mkfifo("src/pipe.csv", 0600), 0); },
       "src/pipe.csv: not a regular file, not packed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the last case's tree. remove_all deletes links themselves and does not follow them,
    // so the files they lead to stay.
    fs::remove_all("src");
    // Without this, an archive left by the last case could satisfy the check of the entry names.
    fs::remove("file.dat");
    WriteLoose("src/charaData.csv", "chara");
    WriteLoose("src/graphic/bg1.jpg", "bg");
    c.make();
    const auto result = kit::detail::PackFolder("src", "file.dat", kTestKey);
    ASSERT_EQ(result.problem, "");
    // The same two real files are packed in each case; the odd path must neither add to the count
    // nor stop the packing.
    EXPECT_EQ(result.files, 2u);
    EXPECT_EQ(result.skipped, std::vector<std::string>{c.skipped});
    EXPECT_EQ(SortedEntryNames("file.dat"), (std::vector<std::string>{"charaData.csv", "graphic/bg1.jpg"}));
  }
}

TEST_F(PackerTest, AnArchiveWrittenInsideTheFolderIsNeverPackedIntoTheNext) {
  WriteLoose("src/charaData.csv", "chara");
  ASSERT_EQ(kit::detail::PackFolder("src", "src/file.dat", kTestKey).problem, "");
  // The second run finds the first run's archive in the very folder it packs. Taking it in would
  // nest the old archive in the new one, and the file would grow with each packing.
  const auto again = kit::detail::PackFolder("src", "src/file.dat", kTestKey);
  ASSERT_EQ(again.problem, "");
  EXPECT_EQ(again.files, 1u);
  EXPECT_EQ(again.skipped, std::vector<std::string>{"src/file.dat: the archive being written, not packed"});
  EXPECT_EQ(SortedEntryNames("src/file.dat"), std::vector<std::string>{"charaData.csv"});
}

TEST_F(PackerTest, AFolderWithNothingToPackSaysSo) {
  fs::create_directories("src/graphic");
  auto empty = kit::detail::PackFolder("src", "file.dat", kTestKey);
  EXPECT_EQ(empty.problem, "src holds no files to pack");
  // A folder that holds only a link counts as having nothing to pack, just like the empty
  // sub-folder above. The skipped list is still filled in, so the user can see why nothing was
  // found.
  fs::create_symlink("nowhere", "src/gone.csv");
  auto onlyLinks = kit::detail::PackFolder("src", "file.dat", kTestKey);
  EXPECT_EQ(onlyLinks.problem, "src holds no files to pack");
  EXPECT_EQ(onlyLinks.skipped, std::vector<std::string>{"src/gone.csv: a symbolic link, not packed"});
  EXPECT_FALSE(fs::exists("file.dat"));
  EXPECT_FALSE(fs::exists("file.dat.partial"));
}

}  // namespace
