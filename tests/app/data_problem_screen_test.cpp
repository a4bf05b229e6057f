// Refused game data is shown in the game's own window, drawn with the game's
// font, so the tables' Japanese names read as they were written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "app/game_state.h"
#include "platform/files/archive_writer.h"
#include "platform/kit.h"
#include "platform/kit_testing.h"

namespace {

// Runs the real start-up on bad game data and reads back the text it drew. Each test gets a fresh
// temporary folder as the current folder, so the relative paths of the data files lead there. The
// test writes its bad file, prepares the headless kit, lets RunGame go for three frames and then
// looks through the frame trace. TearDown clears the kit's test settings and goes back to the
// previous folder before it deletes the temporary one.
class DataProblemScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousFolder_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "velmaria-data-problems-XXXXXX").string();
    // mkdtemp replaces the XXXXXX inside the string itself, so the pattern must be writable and
    // holds the real folder name afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    std::filesystem::create_directories(folder_ / "file");
    std::filesystem::current_path(folder_);
  }
  void TearDown() override {
    kit::testing::SetFrameLimit(0);
    kit::testing::ResetKit();
    std::filesystem::current_path(previousFolder_);
    std::error_code ignored;
    // The overload with an error code does not throw on a file system error, so a folder that
    // cannot be removed does not fail the test.
    std::filesystem::remove_all(folder_, ignored);
  }

  std::filesystem::path folder_;

 private:
  std::filesystem::path previousFolder_;
};

TEST_F(DataProblemScreenTest, ShowsTheProblemsInTheWindowUntilItCloses) {
  // One character whose spell names nothing; every other file is missing.
  std::ofstream("file/charaData.csv", std::ios::binary)
      << "名前,ID,HP,SP,こうげき,ぼうぎょ,まりょく,せいしん,すばやさ,うん,画像,紹介,弱点,レア度\r\n"
      << "アルナ,alna,420,36,13,9,3,5,9,2,alna.png,騎士,ice,1,ファイアボール\r\n";
  kit::testing::ResetKit();
  kit::testing::UseHeadless(true);
  // Nobody presses a key here, so the frame limit is what ends the run.
  kit::testing::SetFrameLimit(3);
  GameState state;
  // 1 is the result for refused data; a normal start returns 0, as the start-up tests expect.
  EXPECT_EQ(RunGame(state), 1);

  std::vector<std::string> texts;
  for (const kit::testing::DrawTraceEntry& entry : kit::testing::FrameTrace()) {
    if (entry.kind == kit::testing::DrawKind::Text) texts.push_back(entry.text);
  }
  // Heading, two wrapped lines and the closing hint make four texts at least. The check comes
  // first because the lines below index into the list.
  ASSERT_GE(texts.size(), 4u);
  EXPECT_EQ(texts[0], "The game data cannot be used:");
  // A wrapped problem is drawn as one text per line. In the game's double-byte encoding this line
  // has 62 bytes; " file/spellData.csv" would bring it to 81, past the 72 that fit, so the file
  // name moves down.
  EXPECT_EQ(texts[1], "file/charaData.csv:2: spell \"ファイアボール\" names no spell in");
  EXPECT_EQ(texts[2], "    file/spellData.csv");
  EXPECT_EQ(texts.back(), "Z, X or closing the window quits.");
  // All of it inside the 640 x 480 window.
  for (const kit::testing::DrawTraceEntry& entry : kit::testing::FrameTrace()) {
    if (entry.kind != kit::testing::DrawKind::Text) continue;
    EXPECT_LE(entry.x2, kit::kScreenWidth) << entry.text;
    // y1 is the top of the text, so 20 pixels are allowed for its height.
    EXPECT_LE(entry.y1 + 20, kit::kScreenHeight) << entry.text;
  }
}

TEST_F(DataProblemScreenTest, AnArchiveUnderAnotherKeyIsNamedFirstAndItsConsequencesSummedUp) {
  // The loose folder stays empty; file.dat, found first, is under another key.
  ASSERT_EQ(kit::detail::WriteDataArchive("file.dat", {{"charaData.csv", {'x'}}}, "zzzzzzzzzzzzz"), "");
  kit::testing::ResetKit();
  kit::testing::UseHeadless(true);
  kit::testing::SetFrameLimit(3);
  GameState state;
  EXPECT_EQ(RunGame(state), 1);

  std::string shown;
  // Each drawn line gets a line end, so a continuation, which starts with four blanks, shows up as
  // "\n    " in the joined text.
  for (const kit::testing::DrawTraceEntry& entry : kit::testing::FrameTrace()) {
    if (entry.kind == kit::testing::DrawKind::Text) shown += entry.text + "\n";
  }
  // The wrapped lines of one problem joined again.
  std::string joined;
  // Turns a line end and four blanks back into the one blank at which the line broke. The step of
  // 4 plus the loop's own ++i passes all five characters. Near the end compare sees fewer than
  // five characters and simply finds no match.
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown.compare(i, 5, "\n    ") == 0) {
      joined += ' ';
      i += 4;
    } else {
      joined += shown[i];
    }
  }
  // The archive is named by its full path, whose length depends on the temporary folder. Where the
  // line wraps is therefore not fixed, and the check has to run on the joined text.
  const std::string archive = (std::filesystem::current_path() / "file.dat").string();
  EXPECT_EQ(joined.find("The game data cannot be used:\n" + archive +
                        ": the archive's key does not match this build"),
            0u)
      << joined;
  EXPECT_NE(joined.find(" more problems follow from this (files that were not read)\n"), std::string::npos)
      << joined;
  // The empty roster and the missing rarities follow from the unread archive, so they may appear
  // in the count alone and not as lines of their own.
  EXPECT_EQ(joined.find("0 characters"), std::string::npos) << joined;
  EXPECT_EQ(joined.find("rarity"), std::string::npos) << joined;
}

}  // namespace
