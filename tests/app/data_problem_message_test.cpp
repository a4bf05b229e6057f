// The message that refuses the game data: a screenful of problems at most,
// wrapped to fit beside the game's window, then how many more there were.
#include "app/data_problem_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks ComposeDataProblemMessage, which builds the text of the message, and DataProblemList,
// which puts the list for it in order. The tests go through tables of cases and compare whole
// strings, so a changed blank, line end or plural fails. Problems and Lines make matching input
// and output from the same numbers, and TwoLineProblem makes input that has to wrap. This heading
// ends with its line end; the first test uses its own without one, because the expected lines
// there bring theirs.
const std::string kHeading = "The game data cannot be used:\n";

// Numbers start at 1 to agree with Lines: Problems(2) holds "file/charaData.csv:1: bad" and
// "file/charaData.csv:2: bad", the two lines that Lines(1, 2) expects.
std::vector<std::string> Problems(int count) {
  std::vector<std::string> problems;
  for (int i = 1; i <= count; ++i) problems.push_back("file/charaData.csv:" + std::to_string(i) + ": bad");
  return problems;
}

// The line end goes before each line, not after it, so the result can follow a heading without a
// line end and the text has none at its end. Both bounds are included: Lines(1, 20) gives twenty
// lines.
std::string Lines(int first, int last) {
  std::string text;
  for (int i = first; i <= last; ++i) text += "\nfile/charaData.csv:" + std::to_string(i) + ": bad";
  return text;
}

// A problem of two wrapped lines: 60 bytes, a blank, 20 bytes.
std::string TwoLineProblem(char letter) { return std::string(60, letter) + " " + std::string(20, letter); }

TEST(DataProblemMessageTest, ShowsAScreenfulThenCountsTheRest) {
  const std::string heading = "The game data cannot be used:";
  struct Case {
    const char* name;
    std::vector<std::string> problems;
    std::string message;
  };
  // Input and expected text grow side by side in the loop below, so each problem and its wrapped
  // form use the same letter.
  std::vector<std::string> tenTwoLineProblems;
  std::string tenTwoLineText;
  // Letters 'a' to 'j' give ten problems. Each has 60 + 1 + 20 = 81 bytes, too wide for a line of
  // 72, and breaks at its blank. Ten problems of two lines make 20 lines, which fills the
  // screenful exactly.
  for (char letter = 'a'; letter < 'a' + 10; ++letter) {
    tenTwoLineProblems.push_back(TwoLineProblem(letter));
    tenTwoLineText += "\n" + std::string(60, letter) + "\n    " + std::string(20, letter);
  }
  std::vector<std::string> elevenTwoLineProblems = tenTwoLineProblems;
  elevenTwoLineProblems.push_back(TwoLineProblem('k'));

  // The ellipsis is the game's own character, 0x81 0x63 in CP932.
  const Case cases[] = {
      {"one problem", Problems(1), heading + Lines(1, 1)},
      {"twenty lines", Problems(20), heading + Lines(1, 20)},
      {"one more", Problems(21), heading + Lines(1, 20) + "\n\x81\x63 and 1 more problem"},
      {"two more", Problems(22), heading + Lines(1, 20) + "\n\x81\x63 and 2 more problems"},
      {"the 10 MB line's count", Problems(10'498),
       heading + Lines(1, 20) + "\n\x81\x63 and 10478 more problems"},
      // Wrapped lines count against the screenful, and a problem is shown whole or not at all.
      {"ten problems of two lines", tenTwoLineProblems, heading + tenTwoLineText},
      {"eleven problems of two lines", elevenTwoLineProblems,
       heading + tenTwoLineText + "\n\x81\x63 and 1 more problem"},
  };
  // The trace adds the case's name to a failure; without it the report would not tell which row of
  // the table broke.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ComposeDataProblemMessage(c.problems), c.message);
  }
}

TEST(DataProblemMessageTest, WrapsLongProblemsAtBlanks) {
  struct Case {
    const char* name;
    std::string problem;
    std::string shown;  // after the heading
  };
  // One byte short of the 72 that fit on a line, to put a two-byte character right across the
  // limit.
  const std::string word71(71, 'w');
  // The first two cases sit on either side of the limit: 36 + 1 + 35 = 72 bytes stay together, 36
  // + 1 + 36 = 73 do not. A wrapped line begins with four blanks, and the blank at which it broke
  // is dropped.
  const Case cases[] = {
      {"72 bytes stay on one line", std::string(36, 'a') + " " + std::string(35, 'b'),
       std::string(36, 'a') + " " + std::string(35, 'b')},
      {"73 bytes wrap at the last blank", std::string(36, 'a') + " " + std::string(36, 'b'),
       std::string(36, 'a') + "\n    " + std::string(36, 'b')},
      {"a word wider than a line is cut", std::string(80, 'x'),
       std::string(72, 'x') + "\n    " + std::string(8, 'x')},
      // 71 bytes leave one column: the double-byte character goes whole to the next line.
      {"a double-byte character is never cut", word71 + "\x83\x41\x83\x8B",
       word71 + "\n    \x83\x41\x83\x8B"},
      {"line ends and tabs from the data show as ?", "spell \"fi\rre\" and \"a\tb\n\"",
       "spell \"fi?re\" and \"a?b?\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ComposeDataProblemMessage({c.problem}), kHeading + c.shown);
  }
}

TEST(DataProblemMessageTest, TheKitsOwnReasonsComeFirstAndWhatFollowsFromThemIsSummedUp) {
  // The refusals carry a full path, while the problems and refusedFiles use the short "file/..."
  // name. The two are therefore linked through the predicate below, not by comparing texts.
  const std::string wrongKey = "/home/p/velmaria/file.dat: the archive's key does not match this build";
  const std::string tooLarge = "/home/p/velmaria/file/stage/stage2.csv: larger than 64 MB, not read";
  // Two of these four problems belong to charaData.csv and one each to spellData.csv and
  // stage2.csv. Refusing all three files sums up 4 problems; refusing stage2.csv alone sums up 1
  // and leaves the first three in their order.
  const std::vector<std::string> problems = {
      "file/charaData.csv: 0 characters; a new game needs at least 4",
      "file/charaData.csv: no character of rarity 1; recruitment can draw every rarity from 1 to 5",
      "file/spellData.csv: no spell has the id \"fight\", the basic attack",
      "file/stage/stage2.csv: missing or empty; a stage needs a name row and at least one wave row",
  };
  struct Case {
    const char* what;
    std::vector<std::string> refusals;
    std::vector<std::string> refusedFiles;
    std::vector<std::string> list;
  };
  // The expected order is the refusals, then the summing-up line if some problem follows from
  // them, then the remaining problems. The counts 4 and 1 also cover the wording: "problems
  // follow" against "problem follows".
  const std::vector<Case> cases = {
      {"nothing refused: the problems as they are", {}, {}, problems},
      {"a refused archive: everything follows from it",
       {wrongKey},
       {"file/charaData.csv", "file/spellData.csv", "file/stage/stage2.csv"},
       {wrongKey, "4 more problems follow from this (files that were not read)"}},
      {"one refused file: only its own problem is summed up",
       {tooLarge},
       {"file/stage/stage2.csv"},
       {tooLarge, "1 more problem follows from this (files that were not read)", problems[0], problems[1],
        problems[2]}},
      {"refusals that none of the problems follow from are listed first all the same",
       {wrongKey, tooLarge},
       {},
       {wrongKey, tooLarge, problems[0], problems[1], problems[2], problems[3]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Stands in for the question whether the kit refused a file. With an empty refusedFiles it
    // answers false for each name, so no problem is summed up, even when there are refusals.
    const auto refused = [&c](std::string_view file) {
      for (const std::string& name : c.refusedFiles) {
        if (name == file) return true;
      }
      return false;
    };
    EXPECT_EQ(DataProblemList(c.refusals, problems, refused), c.list);
  }
}

}  // namespace
