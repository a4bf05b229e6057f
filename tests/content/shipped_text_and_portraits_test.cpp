// The shipped companions, enemies, spells and stages as the screens show
// them: every text fits the room its screens give it, measured with the
// game's fonts, and every portrait is a whole bust.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/kit.h"
#include "platform/kit_testing.h"
#include "tests/content/screen_text_fit.h"
#include "tests/content/whole_portrait.h"
#include "tools/content/pixel_map.h"

namespace content_test {
namespace {

// Texts here are UTF-8 like the tables; this file is compiled with the game's
// CP932 literals, so its own texts are spelled u8.
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

const std::string kData = std::string(VELMARIA_SOURCE_DIR) + "/assets/data";
const std::string kArt = std::string(VELMARIA_SOURCE_DIR) + "/assets/art";

// The picture a companion row names, from its source under assets/art.
std::optional<content::Picture> RenderArt(const std::string& folder, const std::string& pictureFile) {
  const std::string stem = std::filesystem::path(pictureFile).stem().string();
  std::string error;
  const auto source = content::LoadSprite(kArt + "/" + folder + "/" + stem + ".txt", error);
  if (!source) return std::nullopt;
  return content::RenderSprite(*source, error);
}

std::optional<content::Picture> Portrait(const std::string& pictureFile) {
  return RenderArt("face", pictureFile);
}

class ScreenTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::testing::UseHeadless(true);
    ASSERT_NE(kit::InitKit(), -1);
  }
  void TearDown() override {
    kit::EndKit();
    kit::testing::ResetKit();
  }
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST_F(ScreenTextTest, EveryShippedTextFitsEveryScreenThatDrawsIt) {
  const DataTables tables = ReadDataTables(kData);
  ASSERT_FALSE(tables.characters.empty());
  ASSERT_FALSE(tables.spells.empty());
  ASSERT_EQ(tables.stages.size(), 5u);
  EXPECT_EQ(Joined(TextFitFaults(tables, Portrait)), "");
}

// A small table where one text at a time is too long: the fault names the
// file's line, the text and the screen.
TEST_F(ScreenTextTest, TooLongTextsAreNamedWithTheirRowAndScreen) {
  const TableRow spell{2, {U8(u8"スペル"), "s", "3", "fire", "0", "1", "0", "fire", U8(u8"説明"), "fire"}};
  const TableRow longSpell{
      3, {U8(u8"フレイムウェイブ"), "wave", "10", "fire", "0", "1", "1", "fire", U8(u8"説明"), "fire"}};
  const TableRow costly{
      4, {U8(u8"スペル"), "costly", "1000000", "fire", "0", "1", "0", "fire", U8(u8"説明"), "fire"}};
  const TableRow stage{1, {U8(u8"はじまりの森")}};
  auto character = [](int line, const std::string& name, const std::string& caption, const std::string& stars,
                      const std::string& spellId) {
    return TableRow{
        line,
        {name, "id", "1", "1", "1", "1", "1", "1", "1", "1", "alna.png", caption, "none", stars, spellId}};
  };
  struct Case {
    const char* what;
    TableRow character;
    std::vector<std::string> expectedStarts;
  };
  const Case cases[] = {
      {"short texts fit", character(2, U8(u8"アルナ"), U8(u8"騎士"), "2", "s"), {}},
      {"a seven-character name runs into the home panel's stats, the organiser's portrait and the result's "
       "stats",
       character(5, U8(u8"アルナアルナア"), U8(u8"騎士"), "1", "s"),
       {U8(u8"charaData.csv:5: name \"アルナアルナア\" is 154 px wide on the home party panel"),
        U8(u8"charaData.csv:5: name \"アルナアルナア\" is 224 px wide on the organiser detail panel"),
        U8(u8"charaData.csv:5: name \"アルナアルナア\" is 224 px wide on the recruitment result")}},
      {"a five-character caption runs under the organiser's portrait",
       character(6, U8(u8"アルナ"), U8(u8"見習い騎士"), "1", "s"),
       {U8(u8"charaData.csv:6: caption \"見習い騎士\" is 160 px wide on the organiser detail panel")}},
      {"an eight-character spell name runs into the cost column and off the detail panel",
       character(7, U8(u8"アルナ"), U8(u8"騎士"), "1", "wave"),
       {U8(u8"charaData.csv:7: spell name \"フレイムウェイブ\" is"),
        U8(u8"charaData.csv:7: spell line \"・フレイムウェイブ\" is")}},
  };
  for (const Case& test : cases) {
    DataTables tables;
    tables.spells = {spell, longSpell};
    tables.stages = {stage};
    tables.characters = {test.character};
    const auto faults = TextFitFaults(tables, Portrait);
    ASSERT_EQ(faults.size(), test.expectedStarts.size()) << test.what << "\n" << Joined(faults);
    for (std::size_t i = 0; i < faults.size(); ++i) {
      EXPECT_EQ(faults[i].rfind(test.expectedStarts[i], 0), 0u) << test.what << "\n" << faults[i];
    }
  }
  // Each screen is named: the fault says where the text was too long.
  DataTables tables;
  tables.spells = {spell, longSpell, costly};
  tables.characters = {character(7, U8(u8"アルナ"), U8(u8"騎士"), "1", "wave")};
  const std::string all = Joined(TextFitFaults(tables, Portrait));
  EXPECT_NE(all.find("on the battle spell list"), std::string::npos) << all;
  EXPECT_NE(all.find("on the organiser detail panel"), std::string::npos) << all;
  EXPECT_NE(all.find("spellData.csv:4: cost \"1000000\""), std::string::npos) << all;
}

TEST_F(ScreenTextTest, StarsMustStopBeforeTheFigureOfThePortrait) {
  // Five stars at 30-pixel steps from x 10 of the detail panel end at 162;
  // the portrait starts at 155, five pixels to one of its own. A figure that
  // reaches into the stars' rows within two columns of its left edge runs
  // under the fifth star; one that keeps three columns clear does not, and
  // what the figure does above or below those rows does not matter.
  struct Case {
    const char* what;
    int figureColumn;     // where the figure starts on the stars' rows (12 to 18)
    int otherRowsColumn;  // and on all other rows
    const char* stars;
    bool crowded;
  };
  const Case cases[] = {
      {"figure to the edge", 0, 0, "5", true},
      {"two columns clear", 2, 2, "5", true},
      {"three columns clear", 3, 3, "5", false},
      {"to the edge only above and below the stars", 3, 0, "5", false},
      {"four stars beside a figure to the edge", 0, 0, "4", false},
  };
  for (const Case& test : cases) {
    content::Picture portrait(30, 30);
    for (int y = 0; y < 30; ++y) {
      const int first = y >= 12 && y <= 18 ? test.figureColumn : test.otherRowsColumn;
      portrait.FillRect(first, y, 30 - 2 * first, 1, 0xFF808080u);
    }
    DataTables tables;
    tables.characters = {TableRow{
        2,
        {U8(u8"ア"), "id", "1", "1", "1", "1", "1", "1", "1", "1", "x.png", U8(u8"騎"), "none", test.stars}}};
    const std::string faults = Joined(
        TextFitFaults(tables, [&](const std::string&) { return std::optional<content::Picture>(portrait); }));
    if (test.crowded) {
      EXPECT_EQ(
          faults.rfind(
              U8(u8"charaData.csv:2: 5 stars, the last \"☆\" is 32 px wide on the organiser detail panel"),
              0),
          0u)
          << test.what << "\n"
          << faults;
    } else {
      EXPECT_EQ(faults, "") << test.what;
    }
  }
}

TEST(ShippedPortraitTest, EveryPortraitIsABustReachingItsBottomEdge) {
  const auto rows = ReadTableRows(kData + "/charaData.csv", 1);
  ASSERT_FALSE(rows.empty());
  for (const TableRow& row : rows) {
    ASSERT_GT(row.cells.size(), 10u);
    const auto portrait = Portrait(row.cells[10]);
    ASSERT_TRUE(portrait) << row.cells[10];
    EXPECT_EQ(PortraitFault(*portrait), "") << "face of " << row.cells[10];
  }
}

TEST(ShippedPortraitTest, PortraitFaults) {
  const auto shipped = Portrait("alna.png");
  ASSERT_TRUE(shipped);
  ASSERT_EQ(PortraitFault(*shipped), "");
  struct Case {
    const char* what;
    int firstClearedRow;
    int clearedRows;
    const char* fault;
  };
  const Case cases[] = {
      {"the figure stops three rows short of the bottom", 27, 3, "column 10 stops at row 27 of 30"},
      {"the last row is missing", 29, 1, "column 10 stops at row 29 of 30"},
      {"a transparent band across the chest", 25, 1, "column 10 stops at row 25 of 30"},
  };
  for (const Case& test : cases) {
    content::Picture cut = *shipped;
    cut.FillRect(0, test.firstClearedRow, cut.width, test.clearedRows, content::kTransparent);
    EXPECT_EQ(PortraitFault(cut), test.fault) << test.what;
  }
  // Hair and shoulders at the sides may leave gaps; only the middle counts.
  content::Picture sides = *shipped;
  sides.FillRect(0, 26, 5, 2, content::kTransparent);
  EXPECT_EQ(PortraitFault(sides), "");
  EXPECT_EQ(PortraitFault(content::Picture(30, 30)), "column 10 is empty");
}

}  // namespace
}  // namespace content_test
