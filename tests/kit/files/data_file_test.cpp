// The kit's line reader for data files: line ends, the size limit, double-byte
// characters, NUL bytes, the end of the file and rejected handles, and the
// report each read gives of what it did with the line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "tests/data/data_folder_test.h"

namespace {

using ::testing::ElementsAreArray;

// Checks the line reader by writing small files, opening them through the kit and comparing what
// each read returns with what is expected. A table of byte strings drives the main test, which
// records the text, the line number and the report after each read until the handle says it is at
// its end. The other tests cover the end of a file, handles that cannot be read, and a handle used
// after its close.
class DataFileTest : public DataFolderTest {};

// The three vectors run in parallel, one element per read, so a line cut into three reads has
// three entries in each.
struct ReadLinesCase {
  const char* name;
  std::string bytes;
  // Counts the terminating NUL: 4 lets a read take three bytes.
  int size;
  std::vector<std::string> lines;    // every text ReadDataLine returns until the end
  std::vector<int> lineNumbers;      // DataLineNumber after each read
  std::vector<std::string> reports;  // LastDataLineReport after each read, in Brief's words
};

// A read's report in short: how it ended ("crlf", "cut", "nul", "end"), then
// " lead XX" for each lead byte that took a line end's CR, " lf" and " cr" for
// each lone LF and CR, " skip N" for the line ends a NUL skipped.
std::string Brief(const kit::DataLineReport& report) {
  // Indexed by the numeric value of report.end, so the order here must match that enum's.
  static constexpr const char* kEnds[] = {"crlf", "cut", "nul", "end"};
  std::string text = kEnds[static_cast<int>(report.end)];
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (const std::uint8_t byte : report.leadBytesBeforeCrLf) {
    // Two hex digits, high half first: 0x81 gives " lead 81".
    text += " lead ";
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  for (int i = 0; i < report.loneLfs; ++i) text += " lf";
  for (int i = 0; i < report.loneCrs; ++i) text += " cr";
  if (report.lineEndsSkipped > 0) text += " skip " + std::to_string(report.lineEndsSkipped);
  return text;
}

TEST_F(DataFileTest, ReadsLinesByTheReadersRules) {
  using namespace std::string_literals;
  // Two spellings matter here. The s suffix keeps the bytes after an embedded NUL, which a plain
  // literal would lose when converted to a string. "a\x82\xA0" stands apart from "b" because b is
  // a hex digit and would join the escape. As an example of the size limit, size 3 reads two bytes
  // of that text, a and 0x82; the lead byte is held back, so the reads give "a", then the whole
  // character, then "b". With size 2 holding it back would never advance, so it comes back alone.
  const ReadLinesCase cases[] = {
      {"CR LF ends a line and is not kept", "abc\r\ndef\r\n", 1000, {"abc", "def"}, {1, 2}, {"crlf", "crlf"}},
      {"no line end before the file ends", "abc\r\ndef", 1000, {"abc", "def"}, {1, 2}, {"crlf", "end"}},
      {"an empty line is an empty text",
       "a\r\n\r\nb",
       1000,
       {"a", "", "b"},
       {1, 2, 3},
       {"crlf", "crlf", "end"}},
      {"at most size - 1 bytes per read",
       "abcdefg",
       4,
       {"abc", "def", "g"},
       {1, 1, 1},
       {"cut", "cut", "end"}},
      {"lone LF and lone CR stay in the text",
       "a\nb\rc\r\nd",
       1000,
       {"a\nb\rc", "d"},
       {1, 2},
       {"crlf lf cr", "end"}},
      {"a lead byte whose partner was not read waits for the next read",
       "a\x82\xA0"
       "b",
       3,
       {"a", "\x82\xA0", "b"},
       {1, 1, 1},
       {"cut", "cut", "end"}},
      {"the byte after a lead byte is taken without looking at it",
       "\x81\r\nab\r\nc",
       1000,
       {"\x81\r\nab", "c"},
       {1, 3},
       {"crlf lead 81", "end"}},
      {"a NUL ends the text and the rest of the bytes read are skipped",
       "ab\0cd\r\nef\r\ngh"s,
       5,
       {"ab", "d", "ef", "gh"},
       {1, 1, 2, 3},
       {"nul", "crlf", "crlf", "end"}},
      {"a NUL skips everything read with it", "ab\0cd\r\nef"s, 1000, {"ab"}, {1}, {"nul skip 1"}},
      {"a CR LF split by the size limit still ends the line",
       "abc\r\nxy",
       5,
       {"abc", "xy"},
       {1, 2},
       {"crlf", "end"}},
      {"LF alone never ends a line, however the reads fall",
       "ab\ncd\n",
       4,
       {"ab\n", "cd\n"},
       {1, 1},
       {"cut lf", "end lf"}},
      {"the LF after a CR a lead byte took is not alone",
       "\x82\r\nx",
       1000,
       {"\x82\r\nx"},
       {1},
       {"end lead 82"}},
      {"a lead byte at the very end of the file is kept", "ab\x82", 1000, {"ab\x82"}, {1}, {"end"}},
      {"a lead byte that is all a read got is returned alone",
       "\x82\xA0",
       2,
       {"\x82", "\xA0"},
       {1, 1},
       {"cut", "end"}},
  };
  for (const ReadLinesCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("file/lines.txt", c.bytes);
    const int handle = kit::OpenDataFile("file/lines.txt", 0);
    ASSERT_NE(handle, 0);
    std::vector<std::string> lines;
    std::vector<int> lineNumbers;
    std::vector<std::string> reports;
    // Exactly c.size long, so the reader has no spare room past the limit it is given.
    std::vector<char> buffer(static_cast<std::size_t>(c.size));
    // The guard stops a reader that never reports the end; the comparisons below then fail instead
    // of the test hanging.
    for (int guard = 0; guard < 100 && kit::AtDataFileEnd(handle) == 0; ++guard) {
      ASSERT_EQ(kit::ReadDataLine(buffer.data(), c.size, handle), 0);
      // Copies up to the first NUL, so bytes skipped after one show only in the report.
      lines.emplace_back(buffer.data());
      lineNumbers.push_back(kit::DataLineNumber(handle));
      reports.push_back(Brief(kit::LastDataLineReport(handle)));
    }
    EXPECT_THAT(lines, ElementsAreArray(c.lines));
    // A cut read repeats its line's number, while a CR LF hidden behind a lead byte still counts:
    // "\x81\r\nab\r\nc" gives 1, then 3.
    EXPECT_THAT(lineNumbers, ElementsAreArray(c.lineNumbers));
    EXPECT_THAT(reports, ElementsAreArray(c.reports));
    EXPECT_EQ(kit::CloseDataFile(handle), 0);
  }
}

TEST_F(DataFileTest, AtTheEndReadReturnsMinusOneAndLeavesTheBuffer) {
  WriteFile("file/one.txt", "x\r\n");
  const int handle = kit::OpenDataFile("file/one.txt", 0);
  char buffer[8] = "keep";
  ASSERT_EQ(kit::ReadDataLine(buffer, sizeof buffer, handle), 0);
  EXPECT_STREQ(buffer, "x");
  // The end shows as soon as the last CR LF is consumed, so no empty line follows it.
  EXPECT_NE(kit::AtDataFileEnd(handle), 0);
  // The first read overwrote the buffer; refilling it lets the check below notice any write by the
  // failed read.
  std::snprintf(buffer, sizeof buffer, "keep");
  EXPECT_EQ(kit::ReadDataLine(buffer, sizeof buffer, handle), -1);
  EXPECT_STREQ(buffer, "keep");
  kit::CloseDataFile(handle);

  WriteFile("file/empty.txt", "");
  const int empty = kit::OpenDataFile("file/empty.txt", 0);
  // An empty file opens with a usable handle, yet its first read returns -1, not an empty line.
  EXPECT_NE(empty, 0);
  EXPECT_NE(kit::AtDataFileEnd(empty), 0);
  EXPECT_EQ(kit::ReadDataLine(buffer, sizeof buffer, empty), -1);
  kit::CloseDataFile(empty);
}

TEST_F(DataFileTest, RejectedHandlesReadNothing) {
  char buffer[8] = "keep";
  const int missing = kit::OpenDataFile("file/missing.csv", 0);
  // Reporting the end makes a loop that reads until the end stop at once for a file that did not
  // open.
  EXPECT_NE(kit::AtDataFileEnd(missing), 0);
  EXPECT_EQ(kit::ReadDataLine(buffer, sizeof buffer, missing), -1);
  EXPECT_EQ(kit::DataLineNumber(missing), 0);
  for (int handle : {0, -1, 123456}) {
    EXPECT_NE(kit::AtDataFileEnd(handle), 0);
    EXPECT_EQ(kit::ReadDataLine(buffer, sizeof buffer, handle), -1);
  }
  // Nothing refills the buffer in between, so this one check covers all four failed reads.
  EXPECT_STREQ(buffer, "keep");
}

TEST_F(DataFileTest, AClosedHandleStaysClosedWhenAnotherFileOpens) {
  WriteFile("file/a.txt", "first\r\n");
  WriteFile("file/b.txt", "second\r\n");
  const int first = kit::OpenDataFile("file/a.txt", 0);
  ASSERT_EQ(kit::CloseDataFile(first), 0);
  const int second = kit::OpenDataFile("file/b.txt", 0);
  // The first file is already closed here, so a reader that reused handle numbers would fail.
  EXPECT_NE(second, first);
  char buffer[16] = "";
  EXPECT_EQ(kit::ReadDataLine(buffer, sizeof buffer, first), -1);
  EXPECT_NE(kit::AtDataFileEnd(first), 0);
  // A second close must fail and leave the other open file alone; the read below still gets its
  // first line.
  EXPECT_EQ(kit::CloseDataFile(first), -1);
  ASSERT_EQ(kit::ReadDataLine(buffer, sizeof buffer, second), 0);
  EXPECT_STREQ(buffer, "second");
  kit::CloseDataFile(second);
}

}  // namespace
