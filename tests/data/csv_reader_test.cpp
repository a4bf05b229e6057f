// The CSV table format: rows, cells, line numbers and number cells.
#include "data/csv_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "tests/data/data_folder_test.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Shares the temporary working folder of DataFolderTest; the name only keeps the results of these
// tests apart.
class CsvReaderTest : public DataFolderTest {};

struct CsvCase {
  const char* name;
  std::string bytes;
  std::vector<CsvRow> rows;
  std::vector<int> lineNumbers;
};

TEST_F(CsvReaderTest, ReadsRowsAndTheirLines) {
  // One row takes at most 999 bytes, so these 1200 come back as 999 and 201.
  const std::string longLine(1200, 'x');
  // A double-byte character over the 999th byte moves to the second row.
  const std::string cutCharacter = std::string(998, 'y') + "\x82\xA0" + "z";
  // With its CR LF this line is 1000 bytes, yet it must come back as one row: no stray line end
  // may start the next one.
  const std::string lineOf998 = std::string(998, 'w');
  const CsvCase cases[] = {
      {"a header, one data line and a trailing CR LF give two rows",
       CrLfLines({"name,hp", "アルナ,420"}),
       {{"name", "hp"}, {"アルナ", "420"}},
       {1, 2}},
      {"blank lines make no row", CrLfLines({"a,1", "", "", "b,2"}), {{"a", "1"}, {"b", "2"}}, {1, 4}},
      {"an empty cell is dropped and the next moves left", CrLfLines({"slime,,5"}), {{"slime", "5"}}, {1}},
      {"blanks stay in their cell", CrLfLines({" 12,a b "}), {{" 12", "a b "}}, {1}},
      {"double quotes have no meaning", CrLfLines({"a,\"b,c\",d"}), {{"a", "\"b", "c\"", "d"}}, {1}},
      {"a line of commas gives a row without cells", CrLfLines({",,,", "x"}), {{}, {"x"}}, {1, 2}},
      {"LF-only line ends stay inside the cells", "a,b\nc,d\n", {{"a", "b\nc", "d\n"}}, {1}},
      {"a line over 999 bytes becomes two rows",
       CrLfLines({longLine, "next"}),
       {{std::string(999, 'x')}, {std::string(201, 'x')}, {"next"}},
       {1, 1, 2}},
      {"a double-byte character is never cut",
       CrLfLines({cutCharacter}),
       {{std::string(998, 'y')}, {"\x82\xA0z"}},
       {1, 1}},
      {"a line of 998 bytes keeps its CR LF", CrLfLines({lineOf998, "x"}), {{lineOf998}, {"x"}}, {1, 2}},
  };
  for (const CsvCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("file/table.csv", c.bytes);
    const CsvTable table = ReadCsv("file/table.csv");
    EXPECT_THAT(table.rows, ElementsAreArray(c.rows));
    EXPECT_THAT(table.lineNumbers, ElementsAreArray(c.lineNumbers));
  }
}

TEST_F(CsvReaderTest, AMissingFileGivesAnEmptyTable) {
  // A missing file raises no failure here; the caller can tell it only by the empty table.
  const CsvTable table = ReadCsv("file/missing.csv");
  EXPECT_THAT(table.rows, IsEmpty());
  EXPECT_THAT(table.lineNumbers, IsEmpty());
}

// Dropping an empty cell moves the later ones: in "a,,b" the b ends up at index 1, not 2.
TEST(SplitCellsTest, DropsEmptyCellsAndKeepsEverythingElse) {
  struct Case {
    std::string text;
    // A set of single characters, not one string to look for: with ",;" the text "a;b,c" is cut at
    // both marks.
    std::string separators;
    std::vector<std::string> cells;
  };
  const Case cases[] = {
      {"a,b,c", ",", {"a", "b", "c"}},
      {"a,,b", ",", {"a", "b"}},
      {",a,b,", ",", {"a", "b"}},
      {",,,", ",", {}},
      {"", ",", {}},
      {"abc", ",", {"abc"}},
      {" a , b ", ",", {" a ", " b "}},
      {"a;b,c", ",;", {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_THAT(SplitCells(c.text, c.separators), ElementsAreArray(c.cells));
  }
}

// A value of 0 does not tell "0" from "abc", so each cell is put to both functions: one gives the
// value, the other says whether a number was there.
TEST(CellNumberTest, ReadsTheLeadingNumberLikeC) {
  struct IntCase {
    const char* cell;
    int value;
    bool hasNumber;
  };
  // A number too large for an int stops at INT_MAX or INT_MIN instead of wrapping round, and still
  // counts as a number.
  const IntCase ints[] = {
      {"12", 12, true},
      {" 12", 12, true},
      {"\t-7x", -7, true},
      {"+3", 3, true},
      {"abc", 0, false},
      {"", 0, false},
      {"-", 0, false},
      {"1.9", 1, true},
      {"x5", 0, false},
      {"99999999999", INT_MAX, true},
      {"-99999999999", INT_MIN, true},
  };
  for (const IntCase& c : ints) {
    SCOPED_TRACE(c.cell);
    EXPECT_EQ(CellToInt(c.cell), c.value);
    EXPECT_EQ(CellHasInt(c.cell), c.hasNumber);
  }

  struct RealCase {
    const char* cell;
    float value;
    bool hasNumber;
  };
  // C's strtof would take "inf" as a number; here it is refused, as is "." without a digit.
  const RealCase reals[] = {
      {"1.5", 1.5f, true}, {".5", 0.5f, true},    {" -0.25abc", -0.25f, true}, {"2e1", 20.0f, true},
      {"1", 1.0f, true},   {"fast", 0.0f, false}, {"inf", 0.0f, false},        {".", 0.0f, false},
  };
  for (const RealCase& c : reals) {
    SCOPED_TRACE(c.cell);
    EXPECT_FLOAT_EQ(CellToFloat(c.cell), c.value);
    EXPECT_EQ(CellHasReal(c.cell), c.hasNumber);
  }
}

}  // namespace
