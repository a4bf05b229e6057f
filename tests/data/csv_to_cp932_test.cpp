// The build's converter from the source tables (UTF-8, LF) to the game's
// tables (CP932, CR LF).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/data/data_folder_test.h"

namespace {

// Runs the built converter as a process of its own and judges it by its exit status, its output
// file and its error text.
class CsvToCp932Test : public DataFolderTest {
 protected:
  // Runs the converter on source.csv into out/table.csv; its exit status.
  static int Convert(const std::string& utf8Source) {
    WriteFile("source.csv", utf8Source);
    const std::string tool = std::string(VELMARIA_BUILD_DIR) + "/tools/velmaria_csv_to_cp932";
    // The quotes keep a build path with spaces in one piece. Each run starts errors.txt anew, so
    // it holds the messages of the latest case alone.
    const std::string command = "'" + tool + "' source.csv out/table.csv 2> errors.txt";
    // On POSIX this is a wait status, in which exit code 1 shows as 256, so callers should compare
    // it only with 0.
    return std::system(command.c_str());
  }

  static std::string ReadBytes(const std::string& path) {
    // Binary mode keeps CR LF as it is on disk; a file that cannot be opened reads as an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

TEST_F(CsvToCp932Test, WritesCp932WithCrLfLineEnds) {
  ASSERT_TRUE(std::filesystem::exists(std::string(VELMARIA_BUILD_DIR) + "/tools/velmaria_csv_to_cp932"));
  struct Case {
    const char* name;
    std::string source;  // UTF-8
    std::string output;  // CP932 bytes (the test's literals are CP932)
  };
  const Case cases[] = {
      {"LF becomes CR LF", "a,b\nc\n", "a,b\r\nc\r\n"},
      {"a CR LF source line end is written once", "a\r\nb\r\n", "a\r\nb\r\n"},
      {"a last line without a line end stays without one", "a\nb", "a\r\nb"},
      {"Japanese text becomes CP932", "\xE3\x82\xA2\xE3\x83\xAB\xE3\x83\x8A,\xE2\x98\x86\n", "アルナ,☆\r\n"},
      {"a byte order mark is dropped", "\xEF\xBB\xBFid\n", "id\r\n"},
      {"blank lines are kept", "a\n\nb\n", "a\r\n\r\nb\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Convert(c.source), 0) << ReadBytes("errors.txt");
    EXPECT_EQ(ReadBytes("out/table.csv"), c.output);
  }
}

TEST_F(CsvToCp932Test, RefusesCharactersWithoutACp932FormAndLeavesNoOutput) {
  struct Case {
    const char* name;
    std::string source;
    std::string messagePart;
  };
  const Case cases[] = {
      {"an emoji", "a,b\nc,\xF0\x9F\x98\x80\n", "source.csv:2: the character U+1F600"},
      {"bytes that are not UTF-8", "a,\xFF\n", "source.csv:1: byte 0xFF is not UTF-8"},
      {"a cut UTF-8 sequence at the end", "a,\xE3\x82", "source.csv:1: byte 0xE3 is not UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts an old table in place, so the last check shows that a refused source also removes what
    // an earlier run wrote.
    WriteFile("out/table.csv", "an earlier output");
    EXPECT_NE(Convert(c.source), 0);
    EXPECT_NE(ReadBytes("errors.txt").find(c.messagePart), std::string::npos) << ReadBytes("errors.txt");
    EXPECT_FALSE(std::filesystem::exists("out/table.csv"));
  }
}

}  // namespace
