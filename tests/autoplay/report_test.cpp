// What the auto-player's tables make of a set of sorties.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tools/autoplay/report.h"

namespace {

SortieResult Sortie(bool cleared, int wins, std::uint64_t frames, bool stalled = false) {
  SortieResult result;
  result.cleared = cleared;
  result.wins = wins;
  result.frames = frames;
  result.stalled = stalled;
  return result;
}

TEST(SummariseTest, CountsClearsFramesAndTheWaveWhereLostSortiesEnd) {
  const StageSummary summary = Summarise({Sortie(true, 4, 1000), Sortie(false, 2, 600), Sortie(false, 0, 200),
                                          Sortie(false, 2, 700), Sortie(false, 3, 900, true)});
  EXPECT_EQ(summary.sorties, 5);
  EXPECT_EQ(summary.clears, 1);
  EXPECT_DOUBLE_EQ(summary.ClearRate(), 0.2);
  EXPECT_DOUBLE_EQ(summary.meanFrames, 680.0);
  EXPECT_DOUBLE_EQ(summary.meanWins, 2.2);
  // Two wins means the third wave ended the sortie; a stalled sortie was not
  // lost anywhere.
  EXPECT_EQ(summary.lostAtWave, (std::map<int, int>{{1, 1}, {3, 2}}));
  EXPECT_EQ(summary.stalled, 1);
  EXPECT_EQ(summary.highestWins, 4);
  EXPECT_DOUBLE_EQ(summary.medianWins, 2.0);
  EXPECT_EQ(LostWavesText(summary.lostAtWave), "1:1 3:2");
}

TEST(SummariseTest, NoSortiesDivideNothing) {
  const StageSummary summary = Summarise({});
  EXPECT_EQ(summary.sorties, 0);
  EXPECT_DOUBLE_EQ(summary.ClearRate(), 0.0);
  EXPECT_DOUBLE_EQ(summary.meanFrames, 0.0);
  EXPECT_EQ(LostWavesText(summary.lostAtWave), "-");
}

TEST(MedianTest, MiddleValueOrMeanOfTheTwoMiddleOnes) {
  const double never = std::numeric_limits<double>::infinity();
  const std::vector<std::pair<std::vector<double>, double>> cases = {
      {{}, 0.0},
      {{7.0}, 7.0},
      {{9.0, 1.0, 5.0}, 5.0},
      {{4.0, 1.0, 3.0, 10.0}, 3.5},
      {{1.0, never, never}, never},  // most campaigns never cleared it
      {{1.0, 2.0, never}, 2.0},
  };
  for (const auto& [values, median] : cases) EXPECT_EQ(Median(values), median);
}

TEST(PlayTimeTextTest, SixtyFramesASecond) {
  const std::vector<std::pair<double, std::string>> cases = {
      {0.0, "0h00m00s"},
      {59.0, "0h00m00s"},
      {60.0, "0h00m01s"},
      {60.0 * 61, "0h01m01s"},
      {60.0 * 3600 * 6 + 60.0 * 59, "6h00m59s"},
      {std::numeric_limits<double>::infinity(), "never"},
      {std::numeric_limits<double>::quiet_NaN(), "never"},
  };
  for (const auto& [frames, text] : cases) EXPECT_EQ(PlayTimeText(frames), text) << frames;
}

}  // namespace
