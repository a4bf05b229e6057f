// Which file a data path reads: the first archive found walking the path's
// folders from the outermost inward serves it, or no archive and the plain
// file does.
#include <gtest/gtest.h>

#include <functional>

#include "kit/files/archive_fixture.h"
#include "platform/kit.h"
#include "platform/kit_testing.h"

namespace {

namespace fs = std::filesystem;
using LookUpOrderTest = ArchiveFolderTest;

// Each row builds its own small tree, makes that tree the working directory, and compares what
// Served returns for the path with the expected content. The files and archives hold different
// words, so the word served tells which source was read.
TEST_F(LookUpOrderTest, FirstArchiveOnThePathServesItOrTheFileIsMissing) {
  struct Case {
    const char* what;
    std::function<void()> build;
    const char* path;
    // std::nullopt means that nothing was served, which stays distinct from a file that is served
    // but empty.
    std::optional<std::string> expected;
  } cases[] = {
      {"archive with the entry beats the plain file",
       [] {
         WriteLoose("file/charaData.csv", "plain");
         WriteArchive("file.dat", {{"charaData.csv", "packed"}});
       },
       "file/charaData.csv", "packed"},
      {"archive without the entry: missing, the plain file beside it is not read",
       [] {
         // The plain file is bait: if a missing entry fell back to the disk, the result would be
         // "plain" instead of nothing.
         WriteLoose("file/enemyData.csv", "plain");
         WriteArchive("file.dat", {{"charaData.csv", "packed"}});
       },
       "file/enemyData.csv", std::nullopt},
      {"no archive: the plain file", [] { WriteLoose("file/charaData.csv", "plain"); }, "file/charaData.csv",
       "plain"},
      {"no archive and no file", [] {}, "file/charaData.csv", std::nullopt},
      {"the outer folder's archive serves a deep path",
       [] {
         WriteArchive("file.dat", {{"graphic/face/x.png", "outer"}});
       },
       "file/graphic/face/x.png", "outer"},
      {"the outer archive wins over an inner one",
       [] {
         WriteArchive("file.dat", {{"graphic/face/x.png", "outer"}});
         // Both archives can name the same picture, each from its own folder: file.dat calls it
         // graphic/face/x.png, file/graphic.dat calls it face/x.png. Walking from the outside
         // meets file.dat first, so "outer" is served.
         WriteArchive("file/graphic.dat", {{"face/x.png", "inner"}});
       },
       "file/graphic/face/x.png", "outer"},
      {"an inner archive serves when no outer one exists",
       [] {
         WriteLoose("file/graphic/face/x.png", "plain");
         WriteArchive("file/graphic.dat", {{"face/x.png", "inner"}});
       },
       "file/graphic/face/x.png", "inner"},
      {"the outer archive lacks the entry: an inner archive is not tried",
       [] {
         WriteArchive("file.dat", {{"charaData.csv", "outer"}});
         WriteArchive("file/graphic.dat", {{"face/x.png", "inner"}});
       },
       "file/graphic/face/x.png", std::nullopt},
      {"an archive only for the file's own name is no folder archive",
       [] {
         WriteLoose("file/x.png", "plain");
         // The folders on the path file/x.png end at file, so only file.dat is a candidate here.
         // The name x.png.dat would be tried only if the last part of the path were treated as a
         // folder too.
         WriteArchive("file/x.png.dat", {{"y", "never"}});
       },
       "file/x.png", "plain"},
      {"dot-dot is walked before the look-up",
       [] {
         // The path comes down to file/stage/stage0.csv, so file.dat is asked for
         // stage/stage0.csv. No graphic folder exists on disk, so the dots have to be resolved on
         // the path's text.
         WriteArchive("file.dat", {{"stage/stage0.csv", "packed"}});
       },
       "file/graphic/../stage/./stage0.csv", "packed"},
      {"the Windows separator separates too",
       [] {
         WriteArchive("file.dat", {{"stage/stage0.csv", "packed"}});
       },
       "file\\stage\\stage0.csv", "packed"},
      {"entry names are case-sensitive",
       [] {
         WriteArchive("file.dat", {{"charaData.csv", "packed"}});
       },
       "file/charadata.csv", std::nullopt},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The running number gives case0, case1 and so on, so no case sees files or archives left by
    // an earlier one.
    const fs::path folder = directory_ / ("case" + std::to_string(number++));
    fs::create_directories(folder);
    // The builders use relative paths, so the working directory must change before build() runs;
    // otherwise every case would write into the same place.
    fs::current_path(folder);
    c.build();
    kit::SetArchiveKey(kTestKey);  // forgets what the last case found
    EXPECT_EQ(Served(c.path), c.expected);
  }
}

TEST_F(LookUpOrderTest, TheWorkingDirectoryIsPartOfTheWalk) {
  // The game runs in game/; an archive named after that folder, one level up,
  // is the first on the absolute path and names the entry from there.
  WriteArchive("game.dat", {{"file/charaData.csv", "from game.dat"}});
  // This plain file would be served if the walk began at the working directory, since no archive
  // lies inside game/.
  WriteLoose("game/file/charaData.csv", "plain");
  fs::current_path(directory_ / "game");
  kit::SetArchiveKey(kTestKey);
  EXPECT_EQ(Served("file/charaData.csv"), "from game.dat");
}

// The two archives lie side by side and differ only in extension and content. Each row sets both
// the switch and the extension, because the settings last from one row to the next: the second row
// turns archives off and the third must turn them on again. With "zip" no archive of that name
// exists, so the plain file is served.
TEST_F(LookUpOrderTest, ArchivesOnlyWhenSwitchedOnAndByTheGivenExtension) {
  WriteLoose("file/charaData.csv", "plain");
  WriteArchive("file.dat", {{"charaData.csv", "dat"}});
  WriteArchive("file.pak", {{"charaData.csv", "pak"}});
  struct Case {
    int useArchive;
    const char* extension;
    const char* expected;
  } cases[] = {{1, "dat", "dat"}, {0, "dat", "plain"}, {1, "pak", "pak"}, {1, "zip", "plain"}};
  for (const Case& c : cases) {
    kit::SetUseArchive(c.useArchive);
    kit::SetArchiveExtension(c.extension);
    EXPECT_EQ(Served("file/charaData.csv"), c.expected) << c.useArchive << " " << c.extension;
  }
}

TEST_F(LookUpOrderTest, AnArchiveMadeAfterALookUpIsFoundOnceTheSettingsAreMadeAgain) {
  WriteLoose("file/charaData.csv", "plain");
  // This first look-up is part of the test: it makes the kit remember that there is no file.dat
  // before one is written below.
  EXPECT_EQ(Served("file/charaData.csv"), "plain");
  std::vector<kit::detail::ArchiveEntry> entries{{"charaData.csv", Bytes("packed")}};
  ASSERT_EQ(kit::detail::WriteDataArchive("file.dat", entries, kTestKey), "");
  // Which archives exist is remembered for the run...
  EXPECT_EQ(Served("file/charaData.csv"), "plain");
  // ...until the game (or a test) sets the archive settings again.
  kit::SetArchiveKey(kTestKey);
  EXPECT_EQ(Served("file/charaData.csv"), "packed");
}

// A WAV file of `frames` silent 16-bit mono frames at 22050 Hz.
std::string SilentWav(int frames) {
  // Writes the lowest byte first, as WAV headers need: little(22050, 4) gives 22 56 00 00 in hex,
  // since 22050 is 0x5622.
  auto little = [](std::uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
  };
  // Two bytes for each 16-bit mono frame: 100 frames make 200 bytes of data and a RIFF size of
  // 236.
  const std::uint32_t dataSize = static_cast<std::uint32_t>(frames) * 2;
  // The 36 counts the header bytes after the RIFF size field: 4 for "WAVE", 24 for the format
  // chunk and 8 for the head of the data chunk. The byte rate 44100 is 22050 frames of 2 bytes.
  return "RIFF" + little(36 + dataSize, 4) + "WAVEfmt " + little(16, 4) + little(1, 2) + little(1, 2) +
         little(22050, 4) + little(44100, 4) + little(2, 2) + little(16, 2) + "data" + little(dataSize, 4) +
         std::string(dataSize, '\0');
}

TEST_F(LookUpOrderTest, TablesPicturesAndSoundsAllComeFromTheArchive) {
  kit::testing::UseHeadless(true);
  ASSERT_EQ(kit::InitKit(), 0);
  // The archive needs real PNG bytes, so a picture of one red and one blue pixel is written to
  // disk and read back. It lies outside file/, so it cannot stand in for the archived one.
  ASSERT_TRUE(kit::testing::WritePicturePng("made.png", 2, 1, {0xFFFF0000u, 0xFF0000FFu}));
  const std::vector<std::uint8_t> png = ReadBytes("made.png");
  const std::string wav = SilentWav(100);
  // The entry names start below file/, and no loose copies are written there, so the loads that
  // succeed below can only have been served from the archive.
  std::vector<kit::detail::ArchiveEntry> entries{
      {"lines.csv", Bytes("a,b\r\nc\r\n")},
      {"graphic/x.png", png},
      {"audio/se/x.wav", Bytes(wav)},
  };
  ASSERT_EQ(kit::detail::WriteDataArchive("file.dat", entries, kTestKey), "");
  kit::SetArchiveKey(kTestKey);

  const int handle = kit::OpenDataFile("file/lines.csv", 0);
  ASSERT_NE(handle, 0);
  char line[16];
  // The line comes back without its ending: "a,b\r\n" in the archive is read as "a,b".
  ASSERT_EQ(kit::ReadDataLine(line, sizeof line, handle), 0);
  EXPECT_STREQ(line, "a,b");
  kit::CloseDataFile(handle);
  EXPECT_EQ(kit::OpenDataFile("file/missing.csv", 0), 0);

  // Success is a handle above 0 for pictures and sounds, and a missing entry gives -1, while
  // OpenDataFile above reports a missing file with 0.
  EXPECT_GT(kit::LoadImage("file/graphic/x.png", 0), 0);
  EXPECT_EQ(kit::LoadImage("file/graphic/y.png", 0), -1);
  EXPECT_GT(kit::LoadSound("file/audio/se/x.wav", 3, -1), 0);
  EXPECT_EQ(kit::LoadSound("file/audio/se/y.wav", 3, -1), -1);
  kit::EndKit();
}

}  // namespace
