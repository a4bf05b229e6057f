// Packing a folder: file names on disk are UTF-8, entry names the CP932
// bytes the game asks for; a file the game could not use stops the packing
// and leaves no archive behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "kit/files/archive_fixture.h"
#include "platform/files/archive_folder_packer.h"
#include "platform/files/archive_reader.h"

namespace {

namespace fs = std::filesystem;
using PackerTest = ArchiveFolderTest;

TEST_F(PackerTest, FileNamesBecomeCp932EntryNames) {
  // Written by their UTF-8 names, as on disk; the literals below are CP932.
  WriteLoose(fs::path(u8"src/graphic/title/タイトル01.png"), "title");
  WriteLoose(fs::path(u8"src/ソ.csv"), "so");
  WriteLoose("src/charaData.csv", "chara");
  const auto result = kit::detail::PackFolder("src", "file.dat", kTestKey);
  ASSERT_EQ(result.problem, "");
  EXPECT_EQ(result.files, 3u);
  auto archive = kit::detail::DataArchive::OpenFile("file.dat", kTestKey);
  EXPECT_EQ(archive->Read("graphic/title/タイトル01.png"), Bytes("title"));
  EXPECT_EQ(archive->Read("ソ.csv"), Bytes("so"));
  EXPECT_EQ(archive->Read("charaData.csv"), Bytes("chara"));
  EXPECT_FALSE(fs::exists("file.dat.partial"));
}

TEST_F(PackerTest, AFileTheGameCouldNotUseStopsThePackingAndLeavesNoArchive) {
  struct Case {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"a name without a CP932 form", [] { WriteLoose(fs::path(u8"src/\U0001F600.png"), "x"); }},
      {"a FIFO", [] { ASSERT_EQ(::mkfifo("src/pipe.csv", 0600), 0); }},
      {"a link to nothing", [] { fs::create_symlink("nowhere", "src/gone.csv"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all("src");
    WriteLoose("src/charaData.csv", "chara");
    c.make();
    const auto result = kit::detail::PackFolder("src", "file.dat", kTestKey);
    EXPECT_NE(result.problem, "");
    EXPECT_FALSE(fs::exists("file.dat"));
    EXPECT_FALSE(fs::exists("file.dat.partial"));
  }
}

}  // namespace
