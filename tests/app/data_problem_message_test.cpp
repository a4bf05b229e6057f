// The message that refuses the game data: a screenful of problems at most,
// then how many more there were.
#include "app/data_problem_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Problems(int count) {
  std::vector<std::string> problems;
  for (int i = 1; i <= count; ++i) problems.push_back("file/charaData.csv:" + std::to_string(i) + ": bad");
  return problems;
}

std::string Lines(int first, int last) {
  std::string text;
  for (int i = first; i <= last; ++i) text += "\nfile/charaData.csv:" + std::to_string(i) + ": bad";
  return text;
}

TEST(DataProblemMessageTest, ShowsAScreenfulThenCountsTheRest) {
  const std::string heading = "The game data cannot be used:";
  struct Case {
    int problems;
    std::string message;
  };
  // The ellipsis is the game's own character, 0x81 0x63 in CP932.
  const Case cases[] = {
      {1, heading + Lines(1, 1)},
      {20, heading + Lines(1, 20)},
      {21, heading + Lines(1, 20) + "\n\x81\x63 and 1 more problem"},
      {22, heading + Lines(1, 20) + "\n\x81\x63 and 2 more problems"},
      {10'498, heading + Lines(1, 20) + "\n\x81\x63 and 10478 more problems"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problems);
    EXPECT_EQ(ComposeDataProblemMessage(Problems(c.problems)), c.message);
  }
}

}  // namespace
